#include "editor/signature_text.h"

#include "music/song_header.h"

namespace orv {
namespace {

// The number of the decimal digits from `at` on; `at` moves past them. Stops
// counting at a size no signature reaches, so a long run of digits is refused.
int LeadingNumber(std::string_view text, size_t& at) {
    int value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (value < 1000) value = value * 10 + (text[at] - '0');
    }
    return value;
}

bool IsUnit(int unit) {
    return unit == 2 || unit == 4 || unit == 8 || unit == 16;
}

} // namespace

std::string TimeTextOf(const SongHeader& header) {
    return std::to_string(header.Beats()) + "/" + std::to_string(header.BeatUnit());
}

std::string KeyTextOf(const SongHeader& header) {
    return std::string{header.KeyCountChar(), header.KeyKindChar()};
}

bool ApplyTimeSignatureText(SongHeader& header, std::string_view text) {
    size_t at = 0;
    const int beats = LeadingNumber(text, at);
    int unit = 0;
    const size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        at = slash + 1;
        unit = LeadingNumber(text, at);
    }
    if (beats < 1 || beats > 16 || !IsUnit(unit)) return false;
    // 16 is stored as the character '0' + 16 ('@').
    header.SetTime(beats, unit);
    return true;
}

bool ApplyKeySignatureText(SongHeader& header, std::string_view text) {
    if (text.size() < 2) return false;
    const char count = text[0], kind = text[1];
    if (count < '0' || count > '7' || (kind != 'S' && kind != 'F')) return false;
    header.bytes[SongHeader::KeyCountAt] = static_cast<uint8_t>(count);
    header.bytes[SongHeader::KeyKindAt] = static_cast<uint8_t>(kind);
    return true;
}

} // namespace orv
