/*
 * Tests the profile through real files: most cases write a text, load it, and compare either the
 * values read or the whole file after a save. Comparing the whole text also shows that lines
 * nobody set are still there, in their old order. The last tests cover what a save does to its
 * directory and to the file's mode.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/one_file_test.h"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public test::OneFileTest {
  protected:
    IniFileTest() : OneFileTest("test.ini") {}
};

TEST_F(IniFileTest, MissingFileGivesFallbacks) {
    IniFile ini;
    EXPECT_FALSE(ini.Load(path_));
    // The failed load leaves an empty profile, so both getters end at the missing section.
    EXPECT_EQ(ini.GetString("s", "k", "dflt"), "dflt");
    EXPECT_EQ(ini.GetInt("s", "k", 164), 164);
}

TEST_F(IniFileTest, StringsMatchNamesWithoutCaseAndTrimBlanks) {
    Write("; comment=not a key\r\n"
          "[Other]\r\n"
          "Name=elsewhere\r\n"
          "[worvela]\r\n"
          "  Name  =  Midi Through Port-0  \r\n"
          "Equation=a=b\r\n"
          "Empty=\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(path_));
    EXPECT_EQ(ini.GetString("WORVELA", "name", "x"), "Midi Through Port-0");
    EXPECT_EQ(ini.GetString("worvela", "Equation", "x"), "a=b");
    // A key that is present with no value gives the empty string, not the fallback.
    EXPECT_EQ(ini.GetString("worvela", "Empty", "x"), "");
    EXPECT_EQ(ini.GetString("worvela", "Missing", "x"), "x");
    // The same key stands in two sections, so this and the first lookup show that a search stays
    // within its own section.
    EXPECT_EQ(ini.GetString("Other", "Name", "x"), "elsewhere");
    EXPECT_EQ(ini.GetString("Third", "Name", "x"), "x");
    EXPECT_EQ(ini.GetString("worvela", "; comment", "x"), "x");
}

TEST_F(IniFileTest, IntegersReadTheLeadingDigits) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"42", 42},
        {" 7 ", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"ON", 0},
        {"-5", -5},
        {"- 5", 0},
        {"+5", 0},
        {"0x10", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
    };
    // The fallback 99 is none of the expected numbers, so getting it would mean the key was not
    // found.
    for (const Case& c : cases) {
        Write(std::string("[s]\nk=") + c.value + "\n");
        IniFile ini;
        ASSERT_TRUE(ini.Load(path_));
        EXPECT_EQ(ini.GetInt("s", "k", 99), c.expected) << '"' << c.value << '"';
    }
}

TEST_F(IniFileTest, SettingKeysCreatesTheFileAndSection) {
    IniFile ini;
    // The file does not exist yet; the result is ignored because an empty profile is the wanted
    // start.
    ini.Load(path_);
    ini.SetString("worvela", "A", "1");
    ini.SetString("worvela", "B", "two");
    ASSERT_TRUE(ini.Save(path_));
    // No blank line comes before the header, since the profile was empty when the section was
    // added.
    EXPECT_EQ(Read(), "[worvela]\nA=1\nB=two\n");
}

TEST_F(IniFileTest, SettingKeysLeavesEverythingElseAlone) {
    Write("; my settings\n"
          "[first]\n"
          "x=1\n"
          "\n"
          "[worvela]\n"
          "keep=this\n"
          "Gray=100\n"
          "\n"
          "[last]\n"
          "y=2\n");
    IniFile ini;
    ASSERT_TRUE(ini.Load(path_));
    ini.SetString("worvela", "gray", "164"); // replaced in place, in its own spelling
    ini.SetString("worvela", "New", "v");    // appended after the section's last key
    ini.SetString("added", "z", "3");        // a new section at the end
    ASSERT_TRUE(ini.Save(path_));
    // New stands before the blank line that ends its section, and a blank line was added ahead of
    // [added] because the last line was not blank.
    EXPECT_EQ(Read(), "; my settings\n"
                      "[first]\n"
                      "x=1\n"
                      "\n"
                      "[worvela]\n"
                      "keep=this\n"
                      "gray=164\n"
                      "New=v\n"
                      "\n"
                      "[last]\n"
                      "y=2\n"
                      "\n"
                      "[added]\n"
                      "z=3\n");
}

TEST_F(IniFileTest, FailedSaveLeavesNoTemporaryFile) {
    // A directory cannot be replaced by a file: the rename fails.
    fs::create_directory(dir_ / "taken");
    IniFile ini;
    ini.SetString("s", "k", "v");
    // Here the temporary file is created beside the directory and has to be removed after the
    // rename fails.
    EXPECT_FALSE(ini.Save((dir_ / "taken").string()));
    // Here the parent directory is missing, so not even the temporary file can be created.
    EXPECT_FALSE(ini.Save((dir_ / "missing" / "test.ini").string()));
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        EXPECT_EQ(e.path().filename(), "taken");
        ++entries;
    }
    // Besides the directory made above, nothing may remain.
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
}

TEST_F(IniFileTest, SaveKeepsTheFileMode) {
    Write("[s]\nk=1\n");
    // Owner-only access differs from the 0644 given to new files, so the check tells the two cases
    // apart.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    IniFile ini;
    ASSERT_TRUE(ini.Load(path_));
    ini.SetString("s", "k", "2");
    ASSERT_TRUE(ini.Save(path_));
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Read(), "[s]\nk=2\n");
}

} // namespace
} // namespace orv::platform
