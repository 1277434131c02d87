// The View menu: the size the score is drawn at, kept in the settings.
#include <algorithm>
#include <iterator>

#include "editor/view/command_ids.h"
#include "editor/view/commands.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "settings/settings.h"

namespace orv {
namespace {

// The next step up (`up`) or down from `zoom`, staying at the ends.
int NextZoom(int zoom, bool up) {
    const auto* first = std::begin(ZoomSteps);
    const auto* last = std::end(ZoomSteps) - 1;
    const auto* at = std::lower_bound(first, last + 1, zoom);
    if (up) return at == last + 1 || at == last ? *last : *(at + (*at == zoom ? 1 : 0));
    return at == first ? *first : *(at - 1);
}

} // namespace

bool RunViewCommand(MainWindow& main, int id) {
    Settings& settings = TheSettings();
    switch (id) {
    case CmdZoomIn:
        settings.Zoom = NextZoom(settings.Zoom, true);
        break;
    case CmdZoomOut:
        settings.Zoom = NextZoom(settings.Zoom, false);
        break;
    case CmdActualSize:
        settings.Zoom = 100;
        break;
    default:
        return false;
    }
    main.SetZoom(settings.Zoom);
    return true;
}

} // namespace orv
