// Where the program finds itself, its settings file and its installed data.
#pragma once

#include <string>

namespace orv {

// The directory part of a program path, without the trailing '/': everything
// before the last '/' ("" when there is none).
std::string DirectoryOf(const std::string& path);

// The directory of the running executable.
std::string RunningProgramDirectory();

// worvela.ini in the program directory when that directory is writable;
// otherwise $XDG_CONFIG_HOME/orvela/worvela.ini (~/.config/orvela/ by default).
std::string SettingsFilePath(const std::string& programDirectory);

// The installed data directory (default song, help) beside a program installed
// as <prefix>/bin/worvela: <prefix>/share/orvela.
std::string DataDirectory(const std::string& programDirectory);

// Creates the directories above `path` that are missing.
bool MakeParentDirectories(const std::string& path);

} // namespace orv
