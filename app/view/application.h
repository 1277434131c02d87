// The program itself: start values, the song document, the main window and its
// children, the settings file; and the shut-down in the reverse order.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "settings/settings.h"

namespace orv {

class AutoSaver;
class MainWindow;

struct ApplicationOptions {
    std::string programDirectory; // empty: the directory of the running program
    std::string settingsPath;     // empty: where SettingsFilePath puts it
    std::string commandLineFile;  // the music file to open; empty: show About
    // Names of the MIDI output devices; empty: ask the MIDI output service.
    std::function<DeviceNames()> deviceNames;
    // Load the built-in synthesizer's SoundFont in the background once the
    // settings choose it, so that the first Play answers at once too.
    bool preloadSynthesizer = false;
    // Where unsaved music is kept for recovery after a crash; empty: nowhere
    // (no autosave, and no question about music left behind).
    std::string recoveryDirectory;
};

class Application {
  public:
    // Sets the song-wide and settings start values and makes a new song.
    explicit Application(ApplicationOptions options);
    // Writes the settings, frees the music, shuts the player down, then
    // destroys the windows, the last created first.
    ~Application();

    // Creates the windows, shows About when no file was named, shows the main
    // window, offers music that a crashed run left behind or else opens the
    // named file, and reads the settings.
    void Start();
    // The message loop, until the main window closes.
    int Run();

    MainWindow* Main() const { return main_.get(); }
    AutoSaver* Saver() const { return saver_.get(); }
    const std::string& ProgramDirectory() const { return programDirectory_; }
    const std::string& SettingsPath() const { return settingsPath_; }

  private:
    DeviceNames Devices() const;

    ApplicationOptions options_;
    std::string programDirectory_;
    std::string settingsPath_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<AutoSaver> saver_;
};

// The directory the program runs from, as the running Application found it.
const std::string& ProgramDirectory();

} // namespace orv
