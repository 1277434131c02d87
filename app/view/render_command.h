// The batch renderer: draws one page of a music file into a PNG picture
// exactly as the score window would, without showing any window.
//
//   worvela --render-png OUT.png [--bar N] [--display compact|2|3|4] [--size WxH] IN.orv
//
// Bars are counted from 1, as the program shows them. The page is drawn with
// track 1 selected, as at start, and the settings' start values.
#pragma once

#include <iosfwd>

#include "app/command_forms.h"

namespace orv {

// Loads, draws and writes the picture; messages go to `err`. Returns 0 on
// success, 1 when the music file cannot be read or the picture written.
// Needs a running QGuiApplication.
int RunRenderCommand(const RenderOptions& options, std::ostream& err);

} // namespace orv
