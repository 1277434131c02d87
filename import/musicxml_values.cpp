/*
 * Reads text and numbers out of XML nodes and maps pitches and dynamic marks to MIDI values.
 * Numbers from elements and attributes go through the same trimming and strict parsing, so bad
 * input turns into the caller's fallback instead of an error. The two MIDI lookups answer -1 for
 * what they do not know.
 */
#include "import/musicxml_values.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace orv {

namespace {

std::string Trimmed(const char* text) {
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')
        ++begin;
    const char* end = begin + std::strlen(begin);
    // Comparing with begin first stops the scan on text that is all blanks.
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    return std::string(begin, end);
}

double NumberOf(const std::string& text, double fallback) {
    double value = 0;
    const char* begin = text.data();
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text[0] == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // The whole text must be used up, so "12abc" yields the fallback. from_chars also reads "inf"
    // and "nan", which isfinite turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return fallback;
    return value;
}

} // namespace

std::string ChildText(pugi::xml_node node, const char* name) {
    return Trimmed(node.child(name).child_value());
}

double ChildNumber(pugi::xml_node node, const char* name, double fallback) {
    pugi::xml_node child = node.child(name);
    return child ? NumberOf(Trimmed(child.child_value()), fallback) : fallback;
}

double AttributeNumber(pugi::xml_node node, const char* name, double fallback) {
    pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? NumberOf(Trimmed(attribute.value()), fallback) : fallback;
}

std::vector<int> NumbersIn(const std::string& text, size_t most) {
    std::vector<int> numbers;
    // The loop header has no increment: the body steps over separators and digits itself.
    for (size_t i = 0; i < text.size() && numbers.size() < most;) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Digits past the sixth significant one are consumed but dropped, so int cannot
            // overflow: "1234567" gives 123456.
            if (value < 100000) value = value * 10 + (text[i] - '0');
            ++i;
        }
        numbers.push_back(value);
    }
    return numbers;
}

int KeyOfPitch(char step, double alter, int octave) {
    static constexpr char Letters[] = "CDEFGAB";
    static constexpr int Semitones[] = {0, 2, 4, 5, 7, 9, 11};
    const char* at = std::strchr(Letters, step);
    // strchr finds the terminator when asked for 0, so that step is refused before it can index
    // past the table.
    if (step == 0 || !at || octave < -1 || octave > 9 || std::abs(alter) > 12) return -1;
    // C4 is (4 + 1) * 12 + 0 = 60, and with an alteration of -1 it is 59. B9 comes to 131 and is
    // refused below.
    long key = (octave + 1) * 12 + Semitones[at - Letters] + std::lround(alter);
    return key >= 0 && key <= 127 ? int(key) : -1;
}

int VelocityOfDynamic(const char* name) {
    struct Mark {
        const char* name;
        int velocity;
    };
    // The velocities of the song's eight levels, ppp to fff, as a new song has them.
    static constexpr Mark Marks[] = {
        {"pppppp", 16}, {"ppppp", 16}, {"pppp", 16},   {"ppp", 16},     {"pp", 32},
        {"p", 48},      {"mp", 64},    {"mf", 80},     {"f", 96},       {"ff", 112},
        {"fff", 127},   {"ffff", 127}, {"fffff", 127}, {"ffffff", 127},
    };
    // Only exact names match, so a mark such as sfz gives -1 and Direction goes on to the next
    // mark.
    for (const Mark& m : Marks)
        if (std::strcmp(m.name, name) == 0) return m.velocity;
    return -1;
}

} // namespace orv
