/*
 * Runs a table of paths through MidiFileName, with dots in directories, several dots in a base
 * name and hidden files.
 */
#include "export/midi_file_name.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The first dot counts: my.song.orv becomes my.mid.
TEST(MidiFileNameTest, ReplacesTheExtensionOfTheBaseNameOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"song.orv", "song.mid"},
        {"song", "song.mid"},
        {"my.song.orv", "my.mid"},
        {"/home/a.b/song.orv", "/home/a.b/song.mid"},
        {"/home/a.b/song", "/home/a.b/song.mid"},
        {"/home/.hidden", "/home/.hidden.mid"},
        {"/home/.hidden.orv", "/home/.hidden.mid"},
        {"x.MID", "x.mid"},
    };
    for (auto [name, expected] : cases)
        EXPECT_EQ(MidiFileName(name), expected) << name;
}

} // namespace
} // namespace orv
