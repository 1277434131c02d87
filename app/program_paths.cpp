/*
 * Finds the directories and paths the program works with, by cutting and joining path text and
 * asking the system where that is needed. The executable's directory decides both the settings
 * path and the data directory.
 */
#include "app/program_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orv {

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string RunningProgramDirectory() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // A link that cannot be read yields the current directory.
    if (error) return ".";
    return DirectoryOf(exe.string());
}

std::string SettingsFilePath(const std::string& programDirectory) {
    // A directory that does not exist fails this test too.
    if (!programDirectory.empty() && access(programDirectory.c_str(), W_OK) == 0)
        return programDirectory + "/worvela.ini";
    // Relative values of these variables are not to be used.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] == '/' ? home : "") + "/.config";
    }
    return base + "/orvela/worvela.ini";
}

std::string DataDirectory(const std::string& programDirectory) {
    return programDirectory + "/../share/orvela";
}

bool MakeParentDirectories(const std::string& path) {
    std::string dir = DirectoryOf(path);
    if (dir.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // Looks at the result itself, because create_directories also returns false when the directory
    // was already there.
    return std::filesystem::is_directory(dir, error);
}

} // namespace orv
