// The help the program opens: a page for every context it can ask for, F1 at
// the context of the last hint (also on a highlighted menu item), the
// tutorial.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "editor/view/annotation_dialog.h"
#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "editor/view/controller_dialog.h"
#include "editor/view/filter_dialog.h"
#include "editor/view/hint_table.h"
#include "editor/view/instrument_dialog.h"
#include "editor/view/lyrics_dialog.h"
#include "editor/view/preferences_dialog.h"
#include "editor/view/signatures_dialog.h"
#include "editor/view/tempo_dialog.h"
#include "editor/view/track_setup_dialog.h"
#include "editor/view/transpose_dialog.h"
#include "editor/view/volume_dialog.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/view/goto_dialog.h"
#include "playback/view/tape_window.h"
#include "tests/support/main_window_fixture.h"
#include "ui/help_viewer.h"

namespace orv {
namespace {

const QString Contents = QStringLiteral(":/help/index.html");

// The file name is the context number itself, so Page(1009) is ":/help/1009.html".
QString Page(int context) {
    return QStringLiteral(":/help/%1.html").arg(context);
}

// Window and dialog contexts are listed by hand, so a new dialog must be added here to be covered.
TEST(HelpPages, EveryContextTheProgramOpensHasItsOwnPage) {
    test::TestApplication();
    std::vector<int> contexts = {
        PartsWindow::HelpContext,
        NameWindow::HelpContext,
        2002, // the score
        2003,
        TapeWindow::HelpContext,
        3000, // empty instruments
        3001,
        TutorialContext,
        AnnotationDialog::HelpContext,
        ControllerDialog::HelpContext,
        FilterDialog::HelpContext,
        InstrumentDialog::HelpContext,
        LyricsDialog::HelpContext,
        SignaturesDialog::HelpContext,
        TempoDialog::HelpContext,
        TransposeDialog::HelpContext,
        VolumeDialog::HelpContext,
        GotoBarDialog::HelpContext,
        PreferencesDialog::HelpContext,
        TrackSetupDialog::HelpContext,
    };
    // Hints come from the table itself, so a new row fails here until HelpPageFor answers its id
    // with a page of that number.
    for (const HintRecord& hint : HintTable())
        contexts.push_back(hint.id);
    for (int context : contexts)
        EXPECT_EQ(HelpPageFor(context), Page(context));
}

class HelpCommandsTest : public test::MainWindowFixture {
  protected:
    // The viewer is closed before the base fixture takes the window down, so a page opened by one
    // test is not what Shown reports in the next.
    void TearDown() override {
        CloseHelp();
        MainWindowFixture::TearDown();
    }
    // Gives an empty string when no viewer is open, so a missing viewer fails the comparison
    // instead of dereferencing null.
    QString Shown() { return TheHelpViewer() ? TheHelpViewer()->Page() : QString(); }
};

TEST_F(HelpCommandsTest, F1OpensTheHelpAtTheLastHintsContext) {
    // Emitting the signal stands in for highlighting Save in the menu, which makes CmdSave the
    // context of the last hint.
    emit main_->Menus().Menu("&File")->hovered(main_->Menus().Action(CmdSave));
    PressKey(Qt::Key_F1);
    EXPECT_EQ(Shown(), Page(CmdSave));

    // A later hint replaces the earlier context, and the menu command must follow it just as F1
    // does.
    ShowStatus("Click here to play music.", TapeWindow::HelpContext);
    main_->RunCommand(CmdHelpContents);
    EXPECT_EQ(Shown(), Page(TapeWindow::HelpContext));

    ShowStatus(nullptr, 0);
    main_->RunCommand(CmdHelpContents);
    EXPECT_EQ(Shown(), Contents);

    // The tutorial has a fixed context: the last hint still has context 0 here, yet the contents
    // page must not come up.
    main_->RunCommand(CmdTutorial);
    EXPECT_EQ(Shown(), Page(TutorialContext));
}

TEST_F(HelpCommandsTest, F1OnAHighlightedMenuItemOpensItsPage) {
    QMenu* play = main_->Menus().Menu("&Play");
    play->popup(QPoint(0, 0));
    play->setActiveAction(main_->Menus().Action(CmdTranspose));
    // The key goes to the popup rather than the main window, as an open menu holds the keyboard.
    // The menu must close and the page must be that of the active item.
    QTest::keyClick(play, Qt::Key_F1);
    EXPECT_FALSE(play->isVisible());
    EXPECT_EQ(Shown(), Page(CmdTranspose));
}

} // namespace
} // namespace orv
