/*
 * Turns plain PBM or XPM text into a bitmap, or into a message that says what is wrong and mostly
 * at which line. The PBM path reads the sides and then the digits straight from the text. The XPM
 * path first collects the string literals with their line numbers, then reads them by position:
 * values, colour table, pixel rows. Both check the sides before creating the bitmap, and failures
 * go through Fail, which yields the empty result. ReadTextImageFile loads a whole file and puts
 * its path in front of the parser's message.
 */
#include "platform/text_image.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <unordered_map>
#include <vector>

namespace orv::platform {
namespace {

constexpr std::streamoff MaxFileBytes = 4 * 1024 * 1024;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The message is optional for callers, so a null error is allowed; the bool helpers call this for
// the message alone and ignore the result.
std::optional<Bitmap> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

int LineAt(std::string_view text, size_t pos) {
    // Lines count from 1, by the newlines before pos. The clamp guards the range given to the
    // count.
    pos = std::min(pos, text.size());
    return 1 + int(std::count(text.begin(), text.begin() + long(pos), '\n'));
}

// Reads a decimal side length; anything above the limit reads as limit + 1 so
// that the caller refuses it without overflowing.
bool ReadSide(std::string_view text, size_t& pos, int& side) {
    size_t start = pos;
    long value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // The cap is applied at each digit, so a long number never grows: 99999 goes 9, 99, 999,
        // 4097, 4097. The remaining digits are still consumed, which leaves pos behind the whole
        // number.
        value = std::min<long>(value * 10 + (text[pos] - '0'), MaxTextImageSide + 1L);
        ++pos;
    }
    side = int(value);
    // Without a digit pos has not moved, and that, not a value of 0, is what marks a missing
    // number.
    return pos > start;
}

// Returns an empty string when the sides are usable, otherwise the message without its format
// prefix.
std::string CheckSides(int width, int height) {
    if (width <= 0 || height <= 0)
        return "the picture has no pixels (" + std::to_string(width) + " x " +
               std::to_string(height) + ")";
    if (width > MaxTextImageSide || height > MaxTextImageSide)
        return "the picture is larger than " + std::to_string(MaxTextImageSide) + " pixels";
    return {};
}

// --- PBM ----------------------------------------------------------------

void SkipPbmSpace(std::string_view text, size_t& pos) {
    while (pos < text.size()) {
        if (IsSpace(text[pos])) {
            ++pos;
        } else if (text[pos] == '#') {
            // The line end is left for the next round, where it is skipped as space.
            while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
                ++pos;
        } else {
            return;
        }
    }
}

bool ReadPbmSide(std::string_view text, size_t& pos, int& side, std::string* error,
                 const char* what) {
    SkipPbmSpace(text, pos);
    if (!ReadSide(text, pos, side)) {
        Fail(error,
             std::string("PBM: no ") + what + " at line " + std::to_string(LineAt(text, pos)));
        return false;
    }
    // A number must end at space, a comment or the end of the text. Otherwise "2x" would pass as 2
    // and the x would turn up later as a bad pixel.
    if (pos < text.size() && !IsSpace(text[pos]) && text[pos] != '#') {
        Fail(error,
             std::string("PBM: bad ") + what + " at line " + std::to_string(LineAt(text, pos)));
        return false;
    }
    return true;
}

} // namespace

std::optional<Bitmap> ParsePbm(std::string_view text, std::string* error) {
    // Tested ahead of the general check so that raw PBM gets a message of its own.
    if (text.substr(0, 2) == "P4")
        return Fail(error, "PBM: only plain PBM (P1) is read, not raw PBM (P4)");
    // The third character must separate the mark from the width; without this, "P12 2" would be
    // read as P1 with a width of 2.
    if (text.substr(0, 2) != "P1" || text.size() < 3 || !(IsSpace(text[2]) || text[2] == '#'))
        return Fail(error, "PBM: the text does not start with \"P1\"");
    size_t pos = 2;
    int width = 0, height = 0;
    if (!ReadPbmSide(text, pos, width, error, "width") ||
        !ReadPbmSide(text, pos, height, error, "height"))
        return std::nullopt;
    if (std::string problem = CheckSides(width, height); !problem.empty())
        return Fail(error, "PBM: " + problem);

    Bitmap bitmap = Bitmap::Mono(width, height);
    // Both sides are at most 4096 by now, so the total is at most 16777216.
    const long total = long(width) * height;
    long count = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        // Line breaks carry no meaning among the pixels: digits may run together or be spread
        // freely. Comments are accepted only before the pixels, so a '#' here is an error.
        if (IsSpace(c)) continue;
        if (c != '0' && c != '1')
            return Fail(error, std::string("PBM: unexpected '") + c +
                                   "' among the pixels at line " +
                                   std::to_string(LineAt(text, pos)));
        // Checked before the pixel is stored, so a surplus digit is reported instead of landing in
        // a row below the picture.
        if (count == total)
            return Fail(error, "PBM: more than " + std::to_string(total) + " pixels (line " +
                                   std::to_string(LineAt(text, pos)) + ")");
        // Pixels come row by row: with a width of 4, the pixel with count 6 goes to x = 2, y = 1.
        bitmap.SetInk(int(count % width), int(count / width), c == '1');
        ++count;
    }
    if (count < total)
        return Fail(error, "PBM: truncated after " + std::to_string(count) + " of " +
                               std::to_string(total) + " pixels");
    return bitmap;
}

// --- XPM ----------------------------------------------------------------

namespace {

// One literal without its quotes, with the line it starts on, so that later checks can name the
// place after the text has been taken apart.
struct XpmString {
    std::string text;
    int line;
};

// The string literals of the C array, in order; comments and the C around
// the strings are passed over.
bool CollectXpmStrings(std::string_view text, size_t pos, std::vector<XpmString>& strings,
                       std::string* error) {
    while (pos < text.size()) {
        if (text.substr(pos, 2) == "/*") {
            size_t end = text.find("*/", pos + 2);
            if (end == std::string_view::npos) {
                Fail(error,
                     "XPM: unterminated comment at line " + std::to_string(LineAt(text, pos)));
                return false;
            }
            pos = end + 2;
        } else if (text.substr(pos, 2) == "//") {
            while (pos < text.size() && text[pos] != '\n')
                ++pos;
        } else if (text[pos] == '"') {
            XpmString s{{}, LineAt(text, pos)};
            ++pos;
            while (pos < text.size() && text[pos] != '"' && text[pos] != '\n') {
                // The backslash is dropped and the character after it is taken as it stands, so an
                // escaped quote joins the text instead of ending it.
                if (text[pos] == '\\' && pos + 1 < text.size() && text[pos + 1] != '\n') ++pos;
                s.text += text[pos++];
            }
            if (pos >= text.size() || text[pos] != '"') {
                Fail(error, "XPM: unterminated string at line " + std::to_string(s.line));
                return false;
            }
            ++pos;
            strings.push_back(std::move(s));
        } else {
            // The C between the strings is not checked: declaration, braces and commas are stepped
            // over one character at a time.
            ++pos;
        }
    }
    return true;
}

std::vector<std::string> SplitWords(std::string_view s) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < s.size()) {
        while (pos < s.size() && IsSpace(s[pos]))
            ++pos;
        size_t start = pos;
        while (pos < s.size() && !IsSpace(s[pos]))
            ++pos;
        // Leading, trailing and repeated spaces produce no empty words, so the number of words can
        // be relied on as the number of values.
        if (pos > start) words.emplace_back(s.substr(start, pos - start));
    }
    return words;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One component of `digits` hex digits, scaled to 8 bits.
bool HexComponent(std::string_view hex, int& value) {
    long v = 0;
    for (char c : hex) {
        int d = HexDigit(c);
        if (d < 0) return false;
        v = v * 16 + d;
    }
    // The largest value of that many digits; the caller passes 1 to 4 digits, so it is between 15
    // and 65535 and never zero.
    long max = (1L << (4 * hex.size())) - 1;
    // Adding half of the maximum rounds to the nearest: "8" gives (8 * 255 + 7) / 15 = 136, and
    // "8000" gives 128. Two digits come out unchanged.
    value = int((v * 255 + max / 2) / max);
    return true;
}

bool ParseXpmColour(const std::string& value, Colour& colour) {
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = std::string_view(value).substr(1);
        size_t n = hex.size() / 3;
        // The digits must split evenly into three components: 6 digits give 2 each, while 5 fail
        // on the remainder and 15 on the limit of 4.
        if (hex.size() % 3 != 0 || n < 1 || n > 4) return false;
        int r, g, b;
        if (!HexComponent(hex.substr(0, n), r) || !HexComponent(hex.substr(n, n), g) ||
            !HexComponent(hex.substr(2 * n, n), b))
            return false;
        colour = {uint8_t(r), uint8_t(g), uint8_t(b)};
        return true;
    }
    static const std::unordered_map<std::string, Colour> names = {
        {"none", White},           {"white", White},          {"black", Black},
        {"red", {255, 0, 0}},      {"green", {0, 255, 0}},    {"blue", {0, 0, 255}},
        {"yellow", {255, 255, 0}}, {"cyan", {0, 255, 255}},   {"magenta", {255, 0, 255}},
        {"gray", {190, 190, 190}}, {"grey", {190, 190, 190}},
    };
    // The table holds lower-case names, so the value is lowered first and "Gray" matches.
    auto it = names.find(Lower(value));
    if (it == names.end()) return false;
    colour = it->second;
    return true;
}

// The word "s" introduces a symbolic name, not a colour. It is listed so that the name is kept
// apart from the colours that follow.
bool IsColourContext(const std::string& word) {
    return word == "c" || word == "m" || word == "g" || word == "g4" || word == "s";
}

// "<key> c #rrggbb" (other visuals m, g, g4 are used when c is missing).
bool ParseColourLine(const XpmString& line, int charsPerPixel, std::string& key, Colour& colour,
                     std::string* error) {
    auto fail = [&](const std::string& what) {
        Fail(error, "XPM: " + what + " in the colour at line " + std::to_string(line.line));
        return false;
    };
    if (int(line.text.size()) < charsPerPixel) return fail("short key");
    // The key is cut off by position before the words are split, because spaces can be part of it:
    // in "  c None" with one character per pixel, the key is a single space.
    key = line.text.substr(0, size_t(charsPerPixel));
    std::vector<std::string> words = SplitWords(std::string_view(line.text).substr(key.size()));
    std::unordered_map<std::string, std::string> byContext;
    std::string context;
    for (const std::string& word : words) {
        // A context word starts a new entry only once the current one has a value. In "s c c red"
        // the first c is therefore the symbolic name and the second introduces red.
        if (IsColourContext(word) && (context.empty() || !byContext[context].empty())) {
            context = word;
            // Creates the entry even if no value follows, so a lone "c" is reported as an unknown
            // colour, not as a missing one.
            byContext[context];
        } else if (context.empty()) {
            return fail("no visual before \"" + word + "\"");
        } else {
            std::string& value = byContext[context];
            // Values of several words are joined with single spaces into one name.
            value += value.empty() ? word : " " + word;
        }
    }
    // The first visual present in this order decides. If its colour cannot be read the line fails,
    // without falling back to the next.
    for (const char* wanted : {"c", "g", "g4", "m"}) {
        auto it = byContext.find(wanted);
        if (it == byContext.end()) continue;
        if (!ParseXpmColour(it->second, colour))
            return fail("unknown colour \"" + it->second + "\"");
        return true;
    }
    return fail("no colour");
}

} // namespace

std::optional<Bitmap> ParseXpm(std::string_view text, std::string* error) {
    size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    if (text.substr(pos, 9) != "/* XPM */")
        return Fail(error, "XPM: the text does not start with \"/* XPM */\"");
    std::vector<XpmString> strings;
    // Collecting starts behind the 9 characters of the opening mark.
    if (!CollectXpmStrings(text, pos + 9, strings, error)) return std::nullopt;
    if (strings.empty()) return Fail(error, "XPM: no values string");

    std::vector<std::string> values = SplitWords(strings[0].text);
    // Six values are the form with a hot spot; its two numbers are accepted but not read.
    if (values.size() != 4 && values.size() != 6)
        return Fail(error, "XPM: the values string needs width, height, colours and "
                           "characters per pixel (extensions are not read)");
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        size_t at = 0;
        // The whole word must be digits: "a" fails for having none, "1a" for the rest left over.
        if (!ReadSide(values[size_t(i)], at, numbers[i]) || at != values[size_t(i)].size())
            return Fail(error, "XPM: \"" + values[size_t(i)] + "\" in the values is no number");
    }
    const int width = numbers[0], height = numbers[1], colours = numbers[2], cpp = numbers[3];
    if (std::string problem = CheckSides(width, height); !problem.empty())
        return Fail(error, "XPM: " + problem);
    // The capped reader returns at most 4097, so a huge count of colours is caught by the same
    // limit as the sides.
    if (colours < 1 || colours > MaxTextImageSide) return Fail(error, "XPM: bad number of colours");
    if (cpp < 1 || cpp > 4) return Fail(error, "XPM: characters per pixel must be 1 to 4");
    // One values string, then the colours, then the rows: a picture 2 high with 3 colours needs 1
    // + 3 + 2 = 6. Checking the count first keeps the indexing below in range.
    const size_t expected = 1 + size_t(colours) + size_t(height);
    if (strings.size() < expected)
        return Fail(error, "XPM: truncated: " + std::to_string(strings.size()) + " of " +
                               std::to_string(expected) + " strings");
    if (strings.size() > expected)
        return Fail(error, "XPM: extra strings after the pixels at line " +
                               std::to_string(strings[expected].line));

    std::unordered_map<std::string, Colour> table;
    for (int i = 0; i < colours; ++i) {
        const XpmString& line = strings[1 + size_t(i)];
        std::string key;
        Colour colour;
        if (!ParseColourLine(line, cpp, key, colour, error)) return std::nullopt;
        // Inserting does not replace an existing key, and the false result exposes the duplicate.
        if (!table.emplace(key, colour).second)
            return Fail(error, "XPM: colour key \"" + key + "\" defined twice at line " +
                                   std::to_string(line.line));
    }

    Bitmap bitmap = Bitmap::Rgb(width, height);
    for (int y = 0; y < height; ++y) {
        const XpmString& row = strings[1 + size_t(colours) + size_t(y)];
        // The exact length guarantees that each key cut from the row below is complete.
        if (row.text.size() != size_t(width) * size_t(cpp))
            return Fail(error, "XPM: row at line " + std::to_string(row.line) + " has " +
                                   std::to_string(row.text.size()) + " characters, not " +
                                   std::to_string(width * cpp));
        for (int x = 0; x < width; ++x) {
            // With 2 characters per pixel, the key of x = 1 is characters 2 and 3 of the row.
            auto it = table.find(row.text.substr(size_t(x) * size_t(cpp), size_t(cpp)));
            if (it == table.end())
                return Fail(error, "XPM: undefined colour key in the row at line " +
                                       std::to_string(row.line));
            bitmap.SetPixel(x, y, it->second);
        }
    }
    return bitmap;
}

std::optional<Bitmap> ParseTextImage(std::string_view text, std::string* error) {
    // One letter is enough to choose; whatever else comes, empty text included, goes to the XPM
    // parser and gets its message.
    if (text.substr(0, 1) == "P") return ParsePbm(text, error);
    return ParseXpm(text, error);
}

std::optional<Bitmap> ReadTextImageFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // A failed seek or position query shows up as -1. The limit is applied before memory is
    // reserved for the text.
    if (size < 0 || size > MaxFileBytes) return Fail(error, path + " is not a small picture file");
    in.seekg(0);
    std::string text(size_t(size), '\0');
    if (!in.read(text.data(), size)) return Fail(error, "cannot read " + path);
    // The parser's message is collected locally, so the path can be put in front before it reaches
    // the caller.
    std::string problem;
    std::optional<Bitmap> bitmap = ParseTextImage(text, &problem);
    if (!bitmap) return Fail(error, path + ": " + problem);
    return bitmap;
}

} // namespace orv::platform
