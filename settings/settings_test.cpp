/*
 * Checks reading and writing of the settings against a real file in the fixture's directory.
 * Tables of cases give the file's text and the record expected from it, or the record and the text
 * expected in the file. Records are compared through one line of text that names their fields, so
 * a failure shows both sides in full. Where a value should survive reading, the record is first
 * given a number other than the default, which tells "kept" apart from "reset".
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/one_file_test.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The order matters: a position here is the device number the cases expect, 0 for the synthesizer
// and 1 for the through port.
const DeviceNames TwoDevices = {"Orvela Synthesizer", "Midi Through Port-0"};

class SettingsTest : public test::OneFileTest {
  protected:
    SettingsTest() : OneFileTest("worvela.ini") {}
};

// Stands in for an equality test, so a new field of Settings must be added here or differences in
// it go unnoticed. The window size and zoom must stay last, because one test compares only the
// text from " window " on.
std::string Describe(const Settings& s) {
    std::ostringstream out;
    out << "gray " << s.NoteGrayShade << " device " << s.MusicDevice << " timer "
        << s.TimerResolution << " persistent " << s.PersistentNoteModifiers << " animate "
        << s.AnimatePlayback << " display " << s.DisplayType << " tools " << s.ToolsPositionX << ","
        << s.ToolsPositionY << " autosave " << s.AutoSaveSeconds << " window " << s.WindowWidth
        << "x" << s.WindowHeight << (s.WindowMaximized ? " maximised" : "") << " zoom " << s.Zoom;
    return out.str();
}

// Covers the fields up to the autosave time; window size, maximised state and zoom keep the
// defaults of the struct. The two switches stand side by side, persistent first, and swapping them
// would still compile.
Settings Make(int16_t gray, int16_t device, uint16_t timer, bool persistent, bool animate,
              int16_t display, int x = DefaultToolsX, int y = DefaultToolsY,
              int autosave = DefaultAutoSaveSeconds) {
    Settings s;
    s.NoteGrayShade = gray;
    s.MusicDevice = device;
    s.TimerResolution = timer;
    s.PersistentNoteModifiers = persistent;
    s.AnimatePlayback = animate;
    s.DisplayType = display;
    s.ToolsPositionX = x;
    s.ToolsPositionY = y;
    s.AutoSaveSeconds = autosave;
    return s;
}

// Cases that name no usable device expect 0 because that is the number a new record starts with,
// not because reading sets it. The persistent switch is different: a new record has it on, yet the
// cases without that key expect it off, which shows that reading applies its own default even when
// there is no file.
TEST_F(SettingsTest, Reading) {
    struct Case {
        const char* name;
        const char* file; // nullptr: no file at all
        DeviceNames devices;
        Settings expected;
    } cases[] = {
        {"no file", nullptr, TwoDevices, Make(164, 0, 8, false, true, 0)},
        {"no section", "[other]\nNoteGrayShade=10\n", TwoDevices, Make(164, 0, 8, false, true, 0)},
        {"every key",
         "[worvela]\nNoteGrayShade=100\nMusicDeviceName=Midi Through Port-0\nDisplayType=3 BARS\n"
         "ToolsPositionX=400\nToolsPositionY=-20\nPersistentNoteModifiers=ON\n"
         "AnimatePlayback=OFF\nTimerResolution=1\nAutoSaveSeconds=15\n",
         TwoDevices, Make(100, 1, 1, true, false, 2, 400, -20, 15)},
        {"mapper", "[worvela]\nMusicDeviceName=MIDI Mapper\n", TwoDevices,
         Make(164, -1, 8, false, true, 0)},
        {"file device", "[worvela]\nMusicDeviceName=File\n", {}, Make(164, -2, 8, false, true, 0)},
        {"mapper in lower case names no device", "[worvela]\nMusicDeviceName=midi mapper\n",
         TwoDevices, Make(164, 0, 8, false, true, 0)},
        {"device gone", "[worvela]\nMusicDeviceName=Old Card\n", TwoDevices,
         Make(164, 0, 8, false, true, 0)},
        {"empty device name", "[worvela]\nMusicDeviceName=\n", TwoDevices,
         Make(164, 0, 8, false, true, 0)},
        {"layouts match case", "[worvela]\nDisplayType=2 bars\n", TwoDevices,
         Make(164, 0, 8, false, true, 0)},
        {"last layout", "[worvela]\nDisplayType=4 BARS\n", TwoDevices,
         Make(164, 0, 8, false, true, 3)},
        {"switches match case", "[worvela]\nPersistentNoteModifiers=on\nAnimatePlayback=On\n",
         TwoDevices, Make(164, 0, 8, false, false, 0)},
        {"numbers that are not",
         "[worvela]\nNoteGrayShade=gray\nTimerResolution=fast\nAutoSaveSeconds=often\n", TwoDevices,
         Make(0, 0, 0, false, true, 0, DefaultToolsX, DefaultToolsY, 0)},
        {"autosave off", "[worvela]\nAutoSaveSeconds=0\n", TwoDevices,
         Make(164, 0, 8, false, true, 0, DefaultToolsX, DefaultToolsY, 0)},
        {"autosave out of range", "[worvela]\nAutoSaveSeconds=-5\n", TwoDevices,
         Make(164, 0, 8, false, true, 0, DefaultToolsX, DefaultToolsY, 0)},
        {"gray above 255", "[worvela]\nNoteGrayShade=300\n", TwoDevices,
         Make(255, 0, 8, false, true, 0)},
        {"gray below 0", "[worvela]\nNoteGrayShade=-4\n", TwoDevices,
         Make(0, 0, 8, false, true, 0)},
        {"timer too large", "[worvela]\nTimerResolution=70000\n", TwoDevices,
         Make(164, 0, 65535, false, true, 0)},
    };
    for (const Case& c : cases) {
        // Removes the file of the case before, since a case with nullptr writes none and must find
        // nothing there.
        fs::remove(path_);
        if (c.file) Write(c.file);
        // A new record for each case, because an unknown device or layout keeps what the record
        // held and would carry over from the previous case.
        Settings s;
        ReadSettings(s, path_, c.devices);
        EXPECT_EQ(Describe(s), Describe(c.expected)) << c.name;
    }
}

TEST_F(SettingsTest, WindowSizeAndZoomReadBackOnlyWhenUsable) {
    struct Case {
        const char* file;
        const char* expected; // window and zoom as Describe ends
    } cases[] = {
        {"", "window 0x0 zoom 100"},
        {"WindowWidth=1280\nWindowHeight=800\nWindowMaximized=ON\nZoom=250\n",
         "window 1280x800 maximised zoom 250"},
        {"WindowWidth=1280\n", "window 0x0 zoom 100"}, // half a size is none
        {"WindowWidth=-3\nWindowHeight=500\n", "window 0x0 zoom 100"},
        {"WindowWidth=90000\nWindowHeight=500\n", "window 0x0 zoom 100"},
        {"Zoom=175\n", "window 0x0 zoom 100"}, // not a step
        {"Zoom=400\n", "window 0x0 zoom 400"},
        {"Zoom=big\n", "window 0x0 zoom 100"},
    };
    for (const Case& c : cases) {
        // The section line is always present, so the empty case tests a section without keys
        // rather than a missing one.
        Write(std::string("[worvela]\n") + c.file);
        Settings s;
        ReadSettings(s, path_, TwoDevices);
        const std::string all = Describe(s);
        // The search finds the space before "window" and the + 1 steps over it, so the compared
        // text starts with the word itself, as in "window 0x0 zoom 100".
        EXPECT_EQ(all.substr(all.find(" window ") + 1), c.expected) << c.file;
    }
}

// The presets 1 and 3 differ from the defaults of 0, so a reset would show. "Compact" fails only
// by its letter case; leaving the DisplayType key out would give layout 0 instead of keeping 3.
TEST_F(SettingsTest, UnknownNamesKeepTheDeviceAndLayout) {
    Write("[worvela]\nMusicDeviceName=Old Card\nDisplayType=Compact\n");
    Settings s;
    s.MusicDevice = 1;
    s.DisplayType = 3;
    ReadSettings(s, path_, TwoDevices);
    EXPECT_EQ(s.MusicDevice, 1);
    EXPECT_EQ(s.DisplayType, 3);
}

// Each case is checked twice: the file's text must match exactly, including the order of the keys,
// and reading that text back must give the record again.
TEST_F(SettingsTest, WritingEveryKeyInOrder) {
    struct Case {
        Settings settings;
        DeviceNames devices;
        const char* deviceText;
    } cases[] = {
        {Make(164, 0, 8, false, true, 0), TwoDevices, "Orvela Synthesizer"},
        {Make(20, 1, 1, true, false, 3, -5, 700, 0), TwoDevices, "Midi Through Port-0"},
        {[] {
             // Built in a lambda because Make has no parameters for the window and zoom.
             Settings s = Make(164, 0, 8, false, true, 0);
             s.WindowWidth = 1280;
             s.WindowHeight = 1000;
             s.WindowMaximized = true;
             s.Zoom = 200;
             return s;
         }(),
         TwoDevices, "Orvela Synthesizer"},
        {Make(164, -1, 8, false, true, 1), TwoDevices, "MIDI Mapper"},
        {Make(164, -2, 8, false, true, 2), {}, "File"},
        {Make(164, 0, 8, false, true, 0), {}, ""},
    };
    for (const Case& c : cases) {
        // Starting without a file makes the order of the keys the order of writing; keys already
        // in a file would keep their places.
        fs::remove(path_);
        ASSERT_TRUE(WriteSettings(c.settings, path_, c.devices));
        const Settings& s = c.settings;
        // The layout indexes the name table directly here, without the clamp that writing applies,
        // so the cases must stay within 0..3.
        std::string expected =
            std::string("[worvela]\n") + "NoteGrayShade=" + std::to_string(s.NoteGrayShade) + "\n" +
            "MusicDeviceName=" + c.deviceText + "\n" +
            "DisplayType=" + DisplayTypeNames[s.DisplayType] + "\n" +
            "ToolsPositionX=" + std::to_string(s.ToolsPositionX) + "\n" +
            "ToolsPositionY=" + std::to_string(s.ToolsPositionY) + "\n" +
            "PersistentNoteModifiers=" + (s.PersistentNoteModifiers ? "ON" : "OFF") + "\n" +
            "AnimatePlayback=" + (s.AnimatePlayback ? "ON" : "OFF") + "\n" +
            "TimerResolution=" + std::to_string(s.TimerResolution) + "\n" +
            "AutoSaveSeconds=" + std::to_string(s.AutoSaveSeconds) + "\n" +
            "WindowWidth=" + std::to_string(s.WindowWidth) + "\n" +
            "WindowHeight=" + std::to_string(s.WindowHeight) + "\n" +
            "WindowMaximized=" + (s.WindowMaximized ? "ON" : "OFF") + "\n" +
            "Zoom=" + std::to_string(s.Zoom) + "\n";
        EXPECT_EQ(Read(), expected);

        // What was written reads back as the same record, except that with no
        // device installed the empty name again selects device 0.
        Settings back;
        // No case uses device 5, so finding it after reading means that the stored name selected
        // nothing.
        back.MusicDevice = 5;
        ReadSettings(back, path_, c.devices);
        Settings want = s;
        // With an empty list, device 0 is written as an empty name, which matches no device, so
        // the preset 5 stays. The negative numbers have fixed names and come back without a list,
        // as the "File" case shows.
        if (c.devices.empty() && s.MusicDevice >= 0) want.MusicDevice = 5;
        EXPECT_EQ(Describe(back), Describe(want));
    }
}

// Reading "Old Card" leaves the new record at device 0, and writing then stores the name of that
// device, so the old name is gone from the file.
TEST_F(SettingsTest, AGoneDeviceIsWrittenBackAsDeviceZero) {
    Write("[worvela]\nMusicDeviceName=Old Card\n");
    Settings s;
    ReadSettings(s, path_, TwoDevices);
    ASSERT_TRUE(WriteSettings(s, path_, TwoDevices));
    Settings back;
    // Set to 1 so that the 0 expected below can only come from the name in the file.
    back.MusicDevice = 1;
    ReadSettings(back, path_, TwoDevices);
    EXPECT_EQ(back.MusicDevice, 0);
    EXPECT_NE(Read().find("MusicDeviceName=Orvela Synthesizer\n"), std::string::npos) << Read();
}

TEST_F(SettingsTest, WritingKeepsOtherSections) {
    Write("[recent]\nfile=a.orv\n[worvela]\nNoteGrayShade=1\nExtra=kept\n");
    ASSERT_TRUE(WriteSettings(Settings{}, path_, TwoDevices));
    std::string text = Read();
    // Searching backwards from position 0 can match only at the very start, so this tests what the
    // file begins with. NoteGrayShade changes from 1 to 164 in its old place, the unknown key
    // Extra stays, and the keys that were absent may follow.
    EXPECT_EQ(text.rfind("[recent]\nfile=a.orv\n[worvela]\nNoteGrayShade=164\nExtra=kept\n", 0), 0u)
        << text;
}

TEST_F(SettingsTest, UnwritableFileIsReported) {
    // The directory "no" is never created, so the file cannot be opened for writing and the result
    // must be false.
    EXPECT_FALSE(WriteSettings(Settings{}, (dir_ / "no" / "worvela.ini").string(), TwoDevices));
}

} // namespace
} // namespace orv
