// The score inside a compressed MusicXML file (.mxl): a zip archive whose
// META-INF/container.xml names the score's entry. Reading stops at a bound on
// the expanded size, so an archive that expands without end (a zip bomb) is
// refused rather than filling memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

bool ExtractMusicXml(const uint8_t* data, size_t size, std::vector<uint8_t>& xml,
                     std::string& error);

// True when the bytes start as a zip archive does.
bool LooksLikeZip(const uint8_t* data, size_t size);

} // namespace orv
