/*
 * Holds the usage text and turns the text of single option values into numbers. Each parser
 * accepts a value only as a whole and stores its result last, so a refused text leaves the
 * caller's default in place. The parsers print nothing: they return false and the caller decides
 * what a misuse means.
 */
#include "app/command_forms.h"

#include <charconv>
#include <string_view>

namespace orv {
namespace {

const char* const Usage =
    "usage: worvela [IN.orv]\n"
    "       worvela --render-png OUT.png [--bar N] [--display compact|2|3|4] [--size WxH] IN.orv\n"
    "       worvela --export-midi OUT.mid IN.orv\n"
    "       worvela --export-pdf OUT.pdf [--display 2|3|4] IN.orv\n"
    "       worvela --export-musicxml OUT.musicxml IN.orv\n"
    "       worvela --export-wav OUT.wav|OUT.flac|OUT.ogg IN.orv\n"
    "       worvela --convert OUT.orv [--quantize 16|32|64] IN.mid|IN.musicxml|IN.mxl\n"
    "       worvela --help | --version\n"
    "\n"
    "Without options the editor opens, with the music file if one is named.\n"
    "A music file IN may also be a MIDI or MusicXML file: it is imported.\n"
    "--render-png   draws one page of the score as the score window shows it\n"
    "               (from bar N, 1 by default; display compact by default; 620x250,\n"
    "               at most 8192x1024)\n"
    "--export-midi  writes the song as a standard MIDI file\n"
    "--export-pdf   prints the whole song on A4 pages (display 2 bars by default)\n"
    "--export-musicxml  writes the song as MusicXML for other notation programs\n"
    "--export-wav   writes the song's sound as Play plays it through the built-in\n"
    "               synthesizer: WAV, FLAC or Ogg Vorbis by the output's extension\n"
    "--convert      imports a MIDI or MusicXML file and writes it as a song; what\n"
    "               could not be kept is reported; --quantize snaps a recorded\n"
    "               performance to sixteenths, thirty-seconds or sixty-fourths\n"
    "Each output is complete when written: an existing file is replaced only then.\n";

// A whole decimal number in [low, high]; anything else is refused.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
    // from_chars skips no spaces and takes no plus sign, and it reports overflow as a fault. It
    // stops at the first character that is no digit, so "12x" leaves `end` short of the text's end
    // and is refused; an empty text is a fault too.
    int parsed = 0;
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (fault != std::errc() || end != text.data() + text.size()) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

} // namespace

bool ParseBarNumber(const std::string& text, int& bar) {
    return ParseNumber(text, 1, 65535, bar);
}

bool ParseDisplayType(const std::string& text, int& displayType) {
    // The position in this list is the display type: "compact" gives 0 and "3" gives 2. Reordering
    // the names would change what callers draw.
    const char* const names[] = {"compact", "2", "3", "4"};
    for (int i = 0; i < 4; ++i) {
        if (text == names[i]) {
            displayType = i;
            return true;
        }
    }
    return false;
}

bool ParsePictureSize(const std::string& text, PictureSize& size) {
    // "620x250" splits at index 3 into "620" and "250". The npos test must come first: npos + 1
    // wraps to 0, so a plain "620" would otherwise pass as 620 by 620. A second 'x' stays in the
    // height and is refused there.
    const size_t x = text.find('x');
    int width = 0, height = 0;
    if (x == std::string::npos ||
        !ParseNumber(std::string_view(text).substr(0, x), 1, LargestPictureWidth, width) ||
        !ParseNumber(std::string_view(text).substr(x + 1), 1, LargestPictureHeight, height))
        return false;
    size = PictureSize{width, height};
    return true;
}

const char* UsageText() {
    return Usage;
}

} // namespace orv
