/*
 * Checks the path functions with fixed strings, the running test program and a scratch directory
 * named after the process id. The settings cases set their environment variables in separate
 * blocks.
 */
#include "app/program_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "tests/support/scoped_env.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;

TEST(ProgramPaths, DirectoryIsCutAtTheLastSlash) {
    EXPECT_EQ(DirectoryOf("/usr/local/bin/worvela"), "/usr/local/bin");
    EXPECT_EQ(DirectoryOf("/home/a.b/worvela"), "/home/a.b");
    // The only slash is at position 0, so the part before it is empty, just as for a name with no
    // slash.
    EXPECT_EQ(DirectoryOf("/worvela"), "");
    EXPECT_EQ(DirectoryOf("worvela"), "");
}

TEST(ProgramPaths, RunningProgramDirectoryHoldsThisTest) {
    std::string dir = RunningProgramDirectory();
    ASSERT_FALSE(dir.empty());
    // Holds only while the test executable is called app_tests.
    EXPECT_TRUE(fs::exists(fs::path(dir) / "app_tests"));
}

TEST(ProgramPaths, SettingsFileLocation) {
    fs::path dir = fs::temp_directory_path() / ("program_paths_" + std::to_string(getpid()));
    fs::create_directories(dir);
    EXPECT_EQ(SettingsFilePath(dir.string()), dir.string() + "/worvela.ini");

    // A program directory that cannot be written falls back to the user's
    // configuration directory.
    std::string missing = (dir / "gone").string();
    {
        // The directory "gone" is never made, so the writability test fails and the variable
        // decides.
        ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(SettingsFilePath(missing), "/tmp/cfg/orvela/worvela.ini");
    }
    {
        // This value does not begin with '/', so HOME is used instead.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/cfg");
        ScopedEnv home("HOME", "/home/me");
        EXPECT_EQ(SettingsFilePath(missing), "/home/me/.config/orvela/worvela.ini");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", "/home/me");
        EXPECT_EQ(SettingsFilePath(missing), "/home/me/.config/orvela/worvela.ini");
    }

    // Neither "a" nor "b" exists yet; the file itself is not created.
    std::string nested = (dir / "a" / "b" / "worvela.ini").string();
    EXPECT_TRUE(MakeParentDirectories(nested));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    fs::remove_all(dir);
}

} // namespace
} // namespace orv
