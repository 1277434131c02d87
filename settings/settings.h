// The preferences the whole program reads, and the settings file they live in
// between runs (section "worvela" of worvela.ini).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// MusicDevice values below the device numbers.
constexpr int16_t MidiMapperDevice = -1; // "MIDI Mapper"
constexpr int16_t FileDevice = -2;       // "File"

constexpr int DisplayTypeCount = 4;
// Names of the score layouts as the settings file spells them.
extern const char* const DisplayTypeNames[DisplayTypeCount];

constexpr int DefaultToolsX = 173;
constexpr int DefaultAutoSaveSeconds = 60;
constexpr int MaxAutoSaveSeconds = 32767;
constexpr int DefaultToolsY = 315;

// The sizes the score is drawn at, in percent, smallest first.
constexpr int ZoomSteps[] = {100, 125, 150, 200, 250, 300, 400};

struct Settings {
    int16_t NoteGrayShade = 164;  // 0..255
    int16_t MusicDevice = 0;      // 0.. an output device, or MidiMapperDevice, FileDevice
    uint16_t TimerResolution = 8; // milliseconds
    bool PersistentNoteModifiers = true;
    bool AnimatePlayback = true;
    int16_t DisplayType = 0; // 0 compact, 1..3 two to four bars
    // Screen position of the Tools window: moved there after reading, and kept
    // up to date by the window on every move.
    int ToolsPositionX = DefaultToolsX;
    int ToolsPositionY = DefaultToolsY;
    // How often modified music is written to the recovery file; 0: never.
    int AutoSaveSeconds = DefaultAutoSaveSeconds;
    // The main window's size when it was last closed; 0 x 0: its first size.
    int WindowWidth = 0;
    int WindowHeight = 0;
    bool WindowMaximized = false;
    // The score's zoom, one of ZoomSteps.
    int Zoom = 100;
};

// The program's one settings record.
Settings& TheSettings();

// Names of the MIDI output devices, device 0 first, as the output service
// reports them.
using DeviceNames = std::vector<std::string>;

// Reads every key of the settings file at `path` into `settings`; missing keys
// give their defaults, a missing file gives all defaults.
void ReadSettings(Settings& settings, const std::string& path, const DeviceNames& devices);
// Writes every key, leaving the rest of the file alone. False when the
// file could not be written.
bool WriteSettings(const Settings& settings, const std::string& path, const DeviceNames& devices);

} // namespace orv
