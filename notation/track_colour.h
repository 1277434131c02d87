// The colour of a track's symbols: red within the marked block, black outside
// it, and gray for every track but the selected one while a track is selected.
#pragma once

#include "platform/bitmap.h"

namespace orv {

class PageLayout;

inline constexpr platform::Colour BlockRed{255, 0, 0};

// For the track's event in the layout's current column.
platform::Colour TrackColour(const PageLayout& layout, int track);

} // namespace orv
