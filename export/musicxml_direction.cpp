/*
 * Each function appends one complete direction element to the end of the text. Its place in the
 * music is simply where it lands, so the caller must have opened the right measure and written the
 * notes before it.
 */
#include "export/musicxml_direction.h"

#include "export/musicxml_text.h"

namespace orv {

void AppendDynamics(std::string& out, int level, int velocity) {
    static constexpr const char* Names[8] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"};
    out += "<direction placement=\"below\"><direction-type><dynamics><";
    // The mask keeps the index inside the table: level 8 wraps to "ppp".
    out += Names[level & 7];
    out += "/></dynamics></direction-type><sound dynamics=\"";
    // Adding 45, half of 90, rounds to the nearest percent: velocity 80 gives 8045 / 90 = 89,
    // where plain division would give 88.
    AppendNumber(out, (velocity * 100 + 45) / 90);
    out += "\"/></direction>\n";
}

void AppendMetronome(std::string& out, int tempo, bool sounds) {
    out += "<direction placement=\"above\"><direction-type><metronome><beat-unit>quarter</"
           "beat-unit><per-minute>";
    AppendNumber(out, tempo);
    out += "</per-minute></metronome></direction-type>";
    // Without the sound element the mark is only drawn; the part writer asks for it on the first
    // track alone.
    if (sounds) {
        out += "<sound tempo=\"";
        AppendNumber(out, tempo);
        out += "\"/>";
    }
    out += "</direction>\n";
}

void AppendOctaveShift(std::string& out, std::string_view type) {
    out += type == "up" ? "<direction placement=\"below\">" : "<direction placement=\"above\">";
    out += "<direction-type><octave-shift type=\"";
    out += type;
    out += "\" size=\"8\"/></direction-type></direction>\n";
}

void AppendWords(std::string& out, std::string_view latin1, const std::string& instrumentId,
                 int program) {
    out += "<direction placement=\"above\"><direction-type><words>";
    AppendXmlText(out, latin1);
    out += "</words></direction-type>";
    // The default of -1 falls outside the range, so plain text marks carry no program change. With
    // a valid program, instrumentId must be one declared in the part list.
    if (program >= 0 && program < 128) {
        out += "<sound><midi-instrument id=\"";
        out += instrumentId;
        out += "\"><midi-program>";
        AppendNumber(out, program + 1);
        out += "</midi-program></midi-instrument></sound>";
    }
    out += "</direction>\n";
}

} // namespace orv
