/*
 * Swaps a base name's extension for ".mid".
 */
#include "export/midi_file_name.h"

namespace orv {

std::string MidiFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    // Searching from base + 1 passes over a leading dot.
    size_t dot = path.find('.', base + 1);
    return path.substr(0, dot) + ".mid";
}

} // namespace orv
