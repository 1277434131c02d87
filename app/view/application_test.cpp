/*
 * Runs the whole Application against a scratch directory and looks at its windows, the song, the
 * settings file and the order of destruction. The fixture builds the options, and its Start helper
 * closes the About dialog, which would otherwise hold up the start. Settings are written by the
 * destructor of Application, so tests that read the file first let the object go out of scope. The
 * song, the settings and the shutdown hook are global, shared by the program and the tests.
 */
#include "app/view/application.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/view/about_dialog.h"
#include "editor/view/command_ids.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/tools_window.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/player_shutdown.h"
#include "playback/view/tape_window.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/song_builder.h"
#include "tests/support/ui_test_application.h"
#include "ui/centered_dialog.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::OnNextModal;

// Records every dialog that is shown while it is installed.
class DialogWatcher : public QObject {
  public:
    // A filter on the application object sees the events of other objects before they do, so
    // dialogs need not be known beforehand.
    DialogWatcher() { qApp->installEventFilter(this); }
    ~DialogWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // The cast also matches classes derived from QDialog, such as message boxes. Returning
        // false afterwards lets the event go on to the dialog.
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(object)) ++shown;
        return false;
    }
};

// A file that cannot be opened gives an empty string, so a comparison with expected text then
// fails.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A song file whose track 2 holds one quarter note at pitch `data`.
void MakeSong(const fs::path& path, uint8_t data) {
    SongDocument song;
    test::SetTrack(song, 2, {{test::Note(test::Quarter), data}});
    fs::create_directories(path.parent_path());
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(SaveSong(song, path.string()));
}

// Checks the length as well as the first event, so a song with more in track 2 does not pass for
// one made by MakeSong.
bool TrackTwoHolds(uint8_t data) {
    uint8_t code = 0, got = 0;
    const MusicStore& store = TheSong().store;
    return store.TrackLength(2) == 2 && store.GetEvent(2, 0, code, got) && got == data;
}

// Gives a test its own directory tree, named after the process id and the test. "bin" stands for
// the program directory and is writable, and the data directory is then found at "share/orvela"
// beside it.
class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::TestApplication();
        root_ = fs::temp_directory_path() /
                ("application_test_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        program_ = root_ / "bin";
        fs::create_directories(program_);
        settings_ = program_ / "worvela.ini";
    }
    void TearDown() override {
        // The hook set in ShutDownOrder refers to local variables of that test, so it must not
        // outlive it.
        SetPlayerShutdownHook(nullptr);
        fs::remove_all(root_);
    }

    // Fixed device names make the device numbers the same on any machine: 0 is "Synth" and 1 is
    // "Port A". Preloading and recovery keep their defaults, so neither the synthesizer preload
    // nor the autosave runs.
    ApplicationOptions Options(const std::string& file = "") const {
        ApplicationOptions options;
        options.programDirectory = program_.string();
        options.settingsPath = settings_.string();
        options.commandLineFile = file;
        options.deviceNames = [] { return DeviceNames{"Synth", "Port A"}; };
        return options;
    }

    // Starts the application, closing the About dialog if it comes.
    std::unique_ptr<Application> Start(const std::string& file = "") {
        auto app = std::make_unique<Application>(Options(file));
        // Must be arranged before Start, which does not return while the About dialog is open.
        // With a file named no dialog is expected, so none is provided for.
        if (file.empty()) OnNextModal([](QWidget* d) { static_cast<QDialog*>(d)->done(1); });
        app->Start();
        QCoreApplication::processEvents();
        return app;
    }

    test::FakePointer pointer_;
    fs::path root_, program_, settings_;
};

TEST_F(ApplicationTest, AboutComesFirstThenTheMainWindowWithItsChildren) {
    Application app(Options());
    QString aboutText;
    QSize iconSize;
    // Both flags start at the value that fails the test, so a handler that never runs is noticed.
    bool isAbout = false, mainVisible = true;
    OnNextModal([&](QWidget* d) {
        isAbout = qobject_cast<AboutDialog*>(d) != nullptr;
        for (QLabel* label : d->findChildren<QLabel*>()) {
            aboutText += label->text() + "\n";
            if (!label->pixmap().isNull()) iconSize = label->pixmap().size();
        }
        // The handler runs inside Start, when the main window has been constructed but not yet
        // shown.
        mainVisible = TheMainWindow() && TheMainWindow()->isVisible();
        // Pressing OK closes the dialog and lets Start carry on.
        QTest::mouseClick(static_cast<QPushButton*>(FindControl(d, ControlOk)), Qt::LeftButton);
    });
    app.Start();
    EXPECT_TRUE(isAbout);
    // The program's name and icon; no platform is named.
    EXPECT_TRUE(aboutText.split('\n').contains("Orvela")) << aboutText.toStdString();
    EXPECT_FALSE(aboutText.contains("Windows")) << aboutText.toStdString();
    EXPECT_EQ(iconSize, QSize(32, 32)) << "the program's icon";
    EXPECT_TRUE(aboutText.contains("Version 1.00"));
    EXPECT_FALSE(mainVisible);

    MainWindow* main = app.Main();
    ASSERT_EQ(main, TheMainWindow());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Orvela 1.00");
    EXPECT_EQ(main->pos(), QPoint(0, 0));
    // No settings file exists yet, so this is the size at a first start.
    EXPECT_EQ(main->size(), QSize(640, 436));

    // The children of the client area, in the order they were made.
    QWidget* client = main->Client();
    // Qt keeps children in the order they were added unless one is raised or lowered, so the list
    // shows the order of creation.
    QStringList order;
    for (QObject* child : client->children())
        if (child->isWidgetType()) order << child->objectName();
    EXPECT_EQ(order, QStringList({"Notes", "Parts", "Name", "Tape", "Status"}));

    QSize c = client->size();
    // The margins are 10 at each side, 40 above and 100 below, which gives the 20 and 140 taken
    // off.
    EXPECT_EQ(main->Notes()->geometry(), QRect(10, 40, c.width() - 20, c.height() - 140));
    EXPECT_EQ(main->Parts()->geometry(), QRect(354, 5, 272, 30));
    // The Name window's width comes from its font; it ends before the Tape window.
    const QRect name = main->Name()->geometry();
    EXPECT_EQ(name.topLeft(), QPoint(10, 5));
    EXPECT_EQ(name.height(), 30);
    EXPECT_LT(name.right(), 143);
    EXPECT_EQ(main->Tape()->geometry(), QRect(143, 5, 204, 30));
    EXPECT_EQ(main->Status()->geometry(), QRect(0, 372, 638, 18));
    EXPECT_EQ(main->Status()->Text(), "Ready for music...");
    EXPECT_GE(c.height(), 372 + 18);

    ToolsWindow* tools = main->Tools();
    // Tools is a window of its own although the main window is its parent, which is why it is
    // absent from the client's children above.
    EXPECT_TRUE(tools->isWindow());
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->parentWidget(), main);
    EXPECT_EQ(tools->windowTitle(), "Tools");
    EXPECT_EQ(tools->objectName(), "Tools");
    EXPECT_EQ(tools->pos(), QPoint(173, 315));
    EXPECT_EQ(tools->size(), QSize(286, 70)); // 91 high with its caption

    EXPECT_EQ(pointer_.Position(), client->mapToGlobal(QPoint(120, 151)));
}

TEST_F(ApplicationTest, ANamedFileOpensWithoutAbout) {
    fs::path song = root_ / "songs.d" / "tune.orv";
    MakeSong(song, 30);
    // Installed before the start so that it counts dialogs shown during it.
    DialogWatcher watcher;
    // No extension: ".orv" is added, although the directory has a dot.
    auto app = Start((root_ / "songs.d" / "tune").string());
    EXPECT_EQ(watcher.shown, 0);
    EXPECT_TRUE(TrackTwoHolds(30));
    EXPECT_EQ(app->Main()->Name()->FileName(), song.string());
}

TEST_F(ApplicationTest, AFileThatCannotBeReadIsReported) {
    // The Start helper is not used because the error box must have its handler in place before the
    // start.
    auto app = std::make_unique<Application>(Options((root_ / "missing.orv").string()));
    QString title, text;
    OnNextModal([&](QWidget* d) {
        title = d->windowTitle();
        // The text stays empty if the dialog is of another kind, and the check below then fails.
        if (auto* box = qobject_cast<QMessageBox*>(d)) text = box->text();
        static_cast<QDialog*>(d)->done(QMessageBox::Ok);
    });
    app->Start();
    EXPECT_EQ(title, "File Error");
    EXPECT_EQ(text, "Error reading file.");
    // The song in hand keeps its name: a later Save proposes no file that is not a song.
    EXPECT_EQ(app->Main()->Name()->FileName(), "*.orv");
}

TEST_F(ApplicationTest, TheDefaultSongComesFromTheProgramThenTheDataDirectory) {
    struct Case {
        fs::path inProgram, inData; // empty: none there
        int expected;               // pitch found in track 2; 0: empty music
    };
    // The same place that DataDirectory reaches from "bin" by way of "..".
    const fs::path data = root_ / "share" / "orvela" / DefaultSongName;
    const fs::path own = program_ / DefaultSongName;
    // With both files present the program's own wins (40); with only the installed one, that is
    // used (41); with neither, the music is empty.
    const Case cases[] = {{own, data, 40}, {{}, data, 41}, {{}, {}, 0}};
    for (const Case& c : cases) {
        // Clears what the case before left, or its song would be found again.
        fs::remove(own);
        fs::remove(data);
        if (!c.inProgram.empty()) MakeSong(c.inProgram, 40);
        if (!c.inData.empty()) MakeSong(c.inData, 41);
        auto app = Start();
        if (c.expected)
            EXPECT_TRUE(TrackTwoHolds(c.expected)) << c.expected;
        else
            EXPECT_EQ(TheSong().store.MusicEnd(), 16);
    }
}

TEST_F(ApplicationTest, SettingsAreWrittenAtExitAndReadAtTheNextStart) {
    {
        auto app = Start();
        const Settings& s = TheSettings();
        EXPECT_EQ(s.NoteGrayShade, 164);
        EXPECT_EQ(s.MusicDevice, 0);
        EXPECT_EQ(s.TimerResolution, 8);
        EXPECT_FALSE(s.PersistentNoteModifiers);
        EXPECT_TRUE(s.AnimatePlayback);
        EXPECT_EQ(s.DisplayType, 0);
        EXPECT_FALSE(fs::exists(settings_)); // only written at the end

        app->Main()->Tools()->move(300, 200);
        app->Main()->resize(1280, 800);
        app->Main()->RunCommand(CmdZoomIn);
        app->Main()->RunCommand(CmdZoomIn);
        // Lets the pending move and resize events be handled before the block ends and the sizes
        // are written.
        QCoreApplication::processEvents();
        TheSettings().AnimatePlayback = false;
    }
    // Compares the whole file, so a new, renamed or reordered key has to be entered here too. The
    // device is stored by name: number 0 becomes "Synth".
    EXPECT_EQ(ReadFile(settings_), "[worvela]\n"
                                   "NoteGrayShade=164\n"
                                   "MusicDeviceName=Synth\n"
                                   "DisplayType=COMPACT\n"
                                   "ToolsPositionX=300\n"
                                   "ToolsPositionY=200\n"
                                   "PersistentNoteModifiers=OFF\n"
                                   "AnimatePlayback=OFF\n"
                                   "TimerResolution=8\n"
                                   "AutoSaveSeconds=60\n"
                                   "WindowWidth=1280\n"
                                   "WindowHeight=800\n"
                                   "WindowMaximized=OFF\n"
                                   "Zoom=150\n");
    {
        auto again = Start();
        EXPECT_EQ(again->Main()->Tools()->pos(), QPoint(300, 200));
        EXPECT_FALSE(TheSettings().AnimatePlayback);
        EXPECT_EQ(again->Main()->size(), QSize(1280, 800));
        EXPECT_EQ(again->Main()->Notes()->Zoom(), 150);
        // While maximised, the size written is that of the normal geometry, not that of the
        // screen.
        again->Main()->showMaximized();
        QCoreApplication::processEvents();
    }
    // Maximised, it comes back maximised, over the size it had before.
    EXPECT_NE(ReadFile(settings_).find("WindowWidth=1280\nWindowHeight=800\nWindowMaximized=ON\n"),
              std::string::npos)
        << ReadFile(settings_);
    auto third = Start();
    EXPECT_TRUE(third->Main()->isMaximized());
    // Start resizes the window before maximising it, so going back to normal gives the stored 1280
    // by 800.
    third->Main()->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(third->Main()->size(), QSize(1280, 800));
}

TEST_F(ApplicationTest, DeviceAndLayoutNamesFromTheSettingsFile) {
    // Pairs the names in the file with the numbers they are read as and the names written back. "2
    // bars" in small letters is not taken for "2 BARS" and gives layout 0; a device that is not in
    // the list gives device 0, written back as "Synth".
    struct Case {
        const char* device;
        const char* display;
        int16_t musicDevice;
        int16_t displayType;
        const char* writtenDevice;
        const char* writtenDisplay;
    } cases[] = {
        {"MIDI Mapper", "2 BARS", MidiMapperDevice, 1, "MIDI Mapper", "2 BARS"},
        {"File", "4 BARS", FileDevice, 3, "File", "4 BARS"},
        {"Port A", "2 bars", 1, 0, "Port A", "COMPACT"},
        {"Card gone", "Compact", 0, 0, "Synth", "COMPACT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the program starts. Opening it also empties the file of the case before.
        std::ofstream(settings_) << "[worvela]\nMusicDeviceName=" << c.device
                                 << "\nDisplayType=" << c.display << "\n";
        {
            // The block ends the application, which writes the settings that are read next.
            auto app = Start();
            EXPECT_EQ(TheSettings().MusicDevice, c.musicDevice);
            EXPECT_EQ(TheSettings().DisplayType, c.displayType);
        }
        std::string written = ReadFile(settings_);
        // The line end in the search text makes the name match to its end, not just as a
        // beginning.
        EXPECT_NE(written.find(std::string("MusicDeviceName=") + c.writtenDevice + "\n"),
                  std::string::npos)
            << written;
        EXPECT_NE(written.find(std::string("DisplayType=") + c.writtenDisplay + "\n"),
                  std::string::npos)
            << written;
    }
}

TEST_F(ApplicationTest, ShutDownOrder) {
    std::vector<std::string> events;
    auto app = Start();
    MainWindow* main = app->Main();
    // Listed in reverse of the expected destruction order, except that the main window goes last.
    QWidget* windows[] = {main->Notes(), main->Tools(),  main->Parts(), main->Name(),
                          main->Tape(),  main->Status(), main};
    for (QWidget* w : windows) {
        std::string name = w == main ? "Main" : w->objectName().toStdString();
        // The name is taken now and copied into the handler, since the signal comes when the
        // widget is already being destroyed.
        QObject::connect(w, &QObject::destroyed, [&events, name] { events.push_back(name); });
    }
    // Records what is already gone when the player is shut down: the settings file must exist, the
    // music buffer must be freed and the status window must still be there.
    SetPlayerShutdownHook([&] {
        events.push_back(std::string("player") + (fs::exists(settings_) ? " after settings" : "") +
                         (TheSong().store.HasBuffer() ? "" : " after music") +
                         (TheStatusWindow() ? " before windows" : ""));
    });
    app.reset();
    // One list holds both the player's entry and the windows, so their order relative to each
    // other is checked too.
    EXPECT_EQ(events, (std::vector<std::string>{"player after settings after music before windows",
                                                "Status", "Tape", "Name", "Parts", "Tools", "Notes",
                                                "Main"}));
}

} // namespace
} // namespace orv
