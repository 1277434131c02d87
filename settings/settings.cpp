/*
 * Moves the preferences between a Settings record and one section of the settings file. Reading
 * turns each text into a value the program can use, and writing spells the values out again, so
 * key names and words must stay the same in both directions. The music device is stored by name
 * and held as a number, so both directions need the device list that the numbers index. The caller
 * passes the record in; neither direction reaches for the shared one itself.
 */
#include "settings/settings.h"

#include <algorithm>
#include <iterator>

#include "platform/ini_file.h"

namespace orv {
namespace {

const char* const Section = "worvela";
constexpr size_t DeviceNameLimit = 31; // the longest name the output service reports
constexpr int MaxWindowSide = 16384;   // larger than any screen

// Every text comparison here is exact: "on" is off, "Compact" names no layout.
bool Switch(const platform::IniFile& ini, const char* key, const char* fallback) {
    // The fallback goes through the same comparison, so it too must be spelled "ON" to count as
    // on.
    return ini.GetString(Section, key, fallback) == "ON";
}

// The two fixed names are tried before the list, so a listed device with the same name is never
// chosen. Among equal names the lowest number wins, and a name found nowhere gives back `current`.
int16_t DeviceFromName(const std::string& name, int16_t current, const DeviceNames& devices) {
    if (name == "File") return FileDevice;
    if (name == "MIDI Mapper") return MidiMapperDevice;
    for (size_t n = 0; n < devices.size(); ++n) {
        if (devices[n] == name) return static_cast<int16_t>(n);
    }
    return current;
}

std::string NameOfDevice(int16_t device, const DeviceNames& devices) {
    if (device == FileDevice) return "File";
    if (device == MidiMapperDevice) return "MIDI Mapper";
    // A number without an entry, such as 2 with two devices, gives empty text instead of reading
    // past the end of the list.
    if (device < 0 || static_cast<size_t>(device) >= devices.size()) return "";
    return devices[device];
}

} // namespace

const char* const DisplayTypeNames[DisplayTypeCount] = {"COMPACT", "2 BARS", "3 BARS", "4 BARS"};

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

void ReadSettings(Settings& settings, const std::string& path, const DeviceNames& devices) {
    platform::IniFile ini;
    ini.Load(path);

    // The score draws with gray levels 0..255; other values would wrap.
    settings.NoteGrayShade =
        static_cast<int16_t>(std::clamp(ini.GetInt(Section, "NoteGrayShade", 164), 0, 255));

    std::string device = ini.GetString(Section, "MusicDeviceName", "(None)");
    // The file's name is cut to the limit before the lookup, so a 40-character entry is compared
    // by its first 31 characters.
    if (device.size() > DeviceNameLimit) device.resize(DeviceNameLimit);
    settings.MusicDevice = DeviceFromName(device, settings.MusicDevice, devices);

    std::string display = ini.GetString(Section, "DisplayType", "COMPACT");
    // An unknown name matches nothing and leaves the previous layout, while a missing key reads as
    // "COMPACT" and sets layout 0.
    for (int i = 0; i < DisplayTypeCount; ++i) {
        if (display == DisplayTypeNames[i]) settings.DisplayType = static_cast<int16_t>(i);
    }

    settings.ToolsPositionX = ini.GetInt(Section, "ToolsPositionX", DefaultToolsX);
    settings.ToolsPositionY = ini.GetInt(Section, "ToolsPositionY", DefaultToolsY);
    settings.PersistentNoteModifiers = Switch(ini, "PersistentNoteModifiers", "OFF");
    settings.AnimatePlayback = Switch(ini, "AnimatePlayback", "ON");
    // Clamped before narrowing: 70000 becomes 65535, where a bare cast would give 4464.
    settings.TimerResolution =
        static_cast<uint16_t>(std::clamp(ini.GetInt(Section, "TimerResolution", 8), 0, 0xFFFF));
    settings.AutoSaveSeconds = std::clamp(
        ini.GetInt(Section, "AutoSaveSeconds", DefaultAutoSaveSeconds), 0, MaxAutoSaveSeconds);
    // A size the window could not take (negative, or larger than any screen)
    // gives the first size.
    settings.WindowWidth = ini.GetInt(Section, "WindowWidth", 0);
    settings.WindowHeight = ini.GetInt(Section, "WindowHeight", 0);
    // Both sides are dropped together, so a width of 1280 without a height gives 0 x 0.
    if (settings.WindowWidth <= 0 || settings.WindowHeight <= 0 ||
        settings.WindowWidth > MaxWindowSide || settings.WindowHeight > MaxWindowSide)
        settings.WindowWidth = settings.WindowHeight = 0;
    settings.WindowMaximized = Switch(ini, "WindowMaximized", "OFF");
    const int zoom = ini.GetInt(Section, "Zoom", 100);
    settings.Zoom =
        std::find(std::begin(ZoomSteps), std::end(ZoomSteps), zoom) != std::end(ZoomSteps) ? zoom
                                                                                           : 100;
}

bool WriteSettings(const Settings& settings, const std::string& path, const DeviceNames& devices) {
    platform::IniFile ini;
    // The existing file is loaded first so that its other sections and keys survive the save.
    ini.Load(path);
    auto number = [&](const char* key, int value) {
        ini.SetString(Section, key, std::to_string(value));
    };
    auto onOff = [&](const char* key, bool on) { ini.SetString(Section, key, on ? "ON" : "OFF"); };

    number("NoteGrayShade", settings.NoteGrayShade);
    ini.SetString(Section, "MusicDeviceName", NameOfDevice(settings.MusicDevice, devices));
    // The value indexes the name table, so it is forced into 0..3: 7 is written as "4 BARS", -1 as
    // "COMPACT".
    int display = std::clamp<int>(settings.DisplayType, 0, DisplayTypeCount - 1);
    ini.SetString(Section, "DisplayType", DisplayTypeNames[display]);
    number("ToolsPositionX", settings.ToolsPositionX);
    number("ToolsPositionY", settings.ToolsPositionY);
    onOff("PersistentNoteModifiers", settings.PersistentNoteModifiers);
    onOff("AnimatePlayback", settings.AnimatePlayback);
    number("TimerResolution", settings.TimerResolution);
    number("AutoSaveSeconds", settings.AutoSaveSeconds);
    number("WindowWidth", settings.WindowWidth);
    number("WindowHeight", settings.WindowHeight);
    onOff("WindowMaximized", settings.WindowMaximized);
    number("Zoom", settings.Zoom);
    return ini.Save(path);
}

} // namespace orv
