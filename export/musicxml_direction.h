// The markers of a track as MusicXML <direction> elements.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// ppp .. fff (level 0..7) with the playback velocity as a percentage of 90.
void AppendDynamics(std::string& out, int level, int velocity);
// A tempo marker in quarters a minute; `sounds` adds <sound tempo>.
void AppendMetronome(std::string& out, int tempo, bool sounds);
// "down" for a shift drawn above (notes sound an octave higher than drawn),
// "up" for one below, "stop" for its end.
void AppendOctaveShift(std::string& out, std::string_view type);
// A text marker (instrument, controller or hex mark); `program` 0..127 adds
// the program change it makes, any other value none.
void AppendWords(std::string& out, std::string_view latin1, const std::string& instrumentId = {},
                 int program = -1);

} // namespace orv
