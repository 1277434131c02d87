// The song's time and key signatures as the SIGNATURES dialog shows and reads
// them: "3/4" and "2F". Plain text rules, kept apart from the dialog.
#pragma once

#include <string>
#include <string_view>

namespace orv {

struct SongHeader;

// "beats/unit" from the header's characters, e.g. "4/4" or "3/16".
std::string TimeTextOf(const SongHeader& header);
// The two stored key characters, e.g. "0S".
std::string KeyTextOf(const SongHeader& header);

// Reads a typed time signature: the leading digits are the beats (1..16), the
// digits after the first '/' the unit (2, 4, 8 or 16); anything after those is
// ignored. False, and the header unchanged, when either is out of range.
bool ApplyTimeSignatureText(SongHeader& header, std::string_view text);
// Reads a typed key signature: a digit 0..7 then 'S' or 'F'. False, and the
// header unchanged, otherwise.
bool ApplyKeySignatureText(SongHeader& header, std::string_view text);

} // namespace orv
