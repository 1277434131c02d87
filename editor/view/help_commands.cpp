// The Help menu: the help pages at the context of the last hint, the
// tutorial, and About.
#include "editor/view/about_dialog.h"
#include "editor/view/command_ids.h"
#include "editor/view/commands.h"
#include "editor/view/main_window.h"
#include "notation/view/status_window.h"
#include "ui/help_viewer.h"

namespace orv {

bool RunHelpCommand(MainWindow& main, int id) {
    switch (id) {
    case CmdHelpContents:
        // Context 0 opens the contents page.
        ShowHelp(StatusHelpContext());
        return true;
    case CmdTutorial:
        ShowHelp(TutorialContext);
        return true;
    case CmdAbout:
        ShowAboutDialog(&main);
        return true;
    }
    return false;
}

} // namespace orv
