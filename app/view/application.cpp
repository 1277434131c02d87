#include "app/view/application.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "app/program_paths.h"
#include "app/view/auto_saver.h"
#include "editor/view/about_dialog.h"
#include "editor/view/main_window.h"
#include "editor/view/song_history.h"
#include "editor/view/tools_window.h"
#include "music/song_document.h"
#include "notation/view/name_window.h"
#include "platform/services/midi_output.h"
#include "platform/services/synth_midi_port.h"
#include "platform/start_trace.h"
#include "playback/player_shutdown.h"
#include "playback/sound_choices.h"

namespace orv {
namespace {

std::string runningDirectory;

DeviceNames OutputServiceDevices() {
    DeviceNames names;
    int count = platform::MidiOutputCount();
    for (int n = 0; n < count; ++n)
        names.push_back(platform::MidiOutputName(n));
    return names;
}

void SetSongStartValues(SongDocument& song) {
    for (int t = 0; t < TrackCount; ++t)
        song.trackConfig[t] = TrackConfig{TrebleClef, static_cast<int16_t>(t), 0, 96, 64, 0};
    song.trackConfig[TrackCount] = TrackConfig{};
    song.SongTempo = 100;
}

// Runs `then` once the main window's first paint is done (or a second after
// the start, should no paint come), then goes: work that the window need not
// wait for.
class AfterFirstPaint : public QObject {
  public:
    AfterFirstPaint(QWidget* window, std::function<void()> then)
        : QObject(window), window_(window), then_(std::move(then)) {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { Run(); });
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            platform::TraceStart("main window painted");
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

  private:
    void Run() {
        if (!then_) return;
        window_->removeEventFilter(this);
        std::function<void()> then = std::move(then_);
        then_ = nullptr;
        then();
        deleteLater();
    }
    QWidget* window_;
    std::function<void()> then_;
    bool painted_ = false;
};

// The size the window comes back at: a maximised window keeps the size it
// had before.
void KeepWindowSize(Settings& settings, const QWidget& window) {
    settings.WindowMaximized = window.isMaximized();
    QSize size = window.size();
    if (settings.WindowMaximized && !window.normalGeometry().isEmpty())
        size = window.normalGeometry().size();
    settings.WindowWidth = size.width();
    settings.WindowHeight = size.height();
}

} // namespace

Application::Application(ApplicationOptions options) : options_(std::move(options)) {
    programDirectory_ =
        options_.programDirectory.empty() ? RunningProgramDirectory() : options_.programDirectory;
    settingsPath_ =
        options_.settingsPath.empty() ? SettingsFilePath(programDirectory_) : options_.settingsPath;
    runningDirectory = programDirectory_;

    SongDocument& song = TheSong();
    SetSongStartValues(song);
    TheSettings() = Settings{};
    song.store.CreateStore(song.header, song.velocities);
    song.instruments = InstrumentTable{};
    song.controllers = ControllerTable{};
    song.FilterFlags = 0;
    song.lyrics = LyricsText{};
}

Application::~Application() {
    // Ending through Exit: the music was saved or given up, nothing to recover.
    SetSongSettledHook(nullptr);
    saver_.reset();
    if (main_) KeepWindowSize(TheSettings(), *main_);
    if (MakeParentDirectories(settingsPath_))
        WriteSettings(TheSettings(), settingsPath_, Devices());
    TheSong().store.DestroyStore();
    RunPlayerShutdownHook();
    if (main_) main_->DestroyChildren();
    main_.reset();
}

void Application::Start() {
    platform::TraceStart("application");
    main_ = std::make_unique<MainWindow>(programDirectory_, DataDirectory(programDirectory_));
    platform::TraceStart("main window made");
    if (options_.commandLineFile.empty()) ShowAboutDialog(main_.get());
    main_->show();
    platform::TraceStart("main window shown");
    main_->SetUp("");
    platform::TraceStart("main window set up");
    if (!options_.recoveryDirectory.empty()) {
        saver_ = std::make_unique<AutoSaver>(options_.recoveryDirectory, [] {
            MainWindow* main = TheMainWindow();
            return main && main->Name() ? main->Name()->FileName() : std::string();
        });
        SetSongSettledHook([saver = saver_.get()] { saver->Discard(); });
    }
    // Music that a run which did not end normally left behind comes before
    // the file named on the command line.
    const bool recovered = saver_ && OfferRecoveredMusic(*main_, *saver_);
    if (!recovered && !options_.commandLineFile.empty()) main_->LoadFile(options_.commandLineFile);
    platform::TraceStart("music file loaded");

    Settings& settings = TheSettings();
    ReadSettings(settings, settingsPath_, Devices());
    if (settings.WindowWidth > 0) main_->resize(settings.WindowWidth, settings.WindowHeight);
    if (settings.WindowMaximized) main_->showMaximized();
    main_->SetZoom(settings.Zoom);
    if (ToolsWindow* tools = main_->Tools()) {
        tools->PlaceAt(settings.ToolsPositionX, settings.ToolsPositionY);
        tools->update();
    }
    platform::TraceStart("settings read");
    // Device 0 and the mapper are the built-in synthesizer.
    // The SoundFont, then the instruments of each song as it is opened, are
    // read in the background so that Play starts at once; from after the first
    // paint, so that the window does not wait for them (nor share a busy
    // processor with them).
    const bool preload =
        options_.preloadSynthesizer && (settings.MusicDevice == 0 || settings.MusicDevice == -1);
    new AfterFirstPaint(main_.get(), [preload, main = main_.get()] {
        if (!preload) return;
        platform::PreloadSynthesizer(SoundChoices(TheSong()));
        main->SetSongLoadedHook([] { platform::PreloadSynthesizer(SoundChoices(TheSong())); });
        platform::TraceStart("synthesizer preload started");
    });
}

int Application::Run() {
    platform::TraceStart("event loop");
    return QApplication::exec();
}

DeviceNames Application::Devices() const {
    return options_.deviceNames ? options_.deviceNames() : OutputServiceDevices();
}

const std::string& ProgramDirectory() {
    return runningDirectory;
}

} // namespace orv
