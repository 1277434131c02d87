// One event of the song on screen: the track in the high 16 bits, the event's
// byte offset from its track's start in the low 16 bits; -1 for none.
#pragma once

#include <cstdint>

namespace orv {

using EventLocation = int32_t;
constexpr EventLocation NoEventLocation = -1;

constexpr EventLocation MakeEventLocation(int track, uint16_t index) {
    return EventLocation((uint32_t(track) << 16) | index);
}
constexpr int TrackOf(EventLocation location) {
    return int(uint32_t(location) >> 16);
}
constexpr uint16_t IndexOf(EventLocation location) {
    return uint16_t(uint32_t(location) & 0xFFFF);
}

} // namespace orv
