// The name of the MIDI file made from a music file's name.
#pragma once

#include <string>

namespace orv {

// The name with everything from the first '.' of its base name on replaced
// by ".mid" (".mid" appended when the base name has none). Directories may
// hold dots, and a base name's leading dot (a hidden file) is not taken for
// an extension.
std::string MidiFileName(const std::string& path);

} // namespace orv
