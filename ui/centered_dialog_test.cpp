/*
 * Opens real modal dialogs and checks where they sit, where the pointer goes, which id they return
 * and what they show. Since exec() blocks, each test first hands OnNextModal a callback that
 * inspects the open dialog and then closes it. Results are copied into locals there and compared
 * after exec() returns. A FakePointer is created before each dialog and outlives it, because the
 * dialog's destructor still moves the pointer.
 */
#include "ui/centered_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <string>

#include "tests/support/fake_pointer.h"
#include "tests/support/ui_test_application.h"
#include "ui/alert_dialog.h"
#include "ui/help_viewer.h"

namespace orv {
namespace {

using test::FakePointer;
using test::OnNextModal;

// Can be built with either closing button, both or neither, to reach each branch of the pointer's
// choice; allowClose decides what OK's validation answers.
class ButtonsDialog : public CenteredDialog {
  public:
    ButtonsDialog(bool ok, bool cancel) : CenteredDialog(nullptr, 2002) {
        SetSizeInUnits(160, 60);
        AddButton(ControlHelp, "&Help", 4, 40, 40, 14);
        if (ok) AddButton(ControlOk, "OK", 50, 40, 40, 14, true);
        if (cancel) AddButton(ControlCancel, "Cancel", 100, 40, 40, 14);
    }
    bool allowClose = true;

  protected:
    bool Validate() override { return allowClose; }
};

// Works out the target apart from the dialog's own code but with the same integer rounding: in a
// button 21 high the point lies 21 - 7 = 14 below its top.
QPoint ExpectedPointer(QWidget* dialog, int id) {
    QWidget* button = FindControl(dialog, id);
    QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    return QPoint(topLeft.x() + button->width() / 2,
                  topLeft.y() + button->height() - button->height() / 3);
}

class CenteredDialogTest : public ::testing::Test {
  protected:
    // Qt needs an application object before the first widget is constructed.
    void SetUp() override { test::TestApplication(); }
};

TEST_F(CenteredDialogTest, CentresAndPointsAtOkThenCancelThenNothing) {
    struct Case {
        bool ok, cancel;
        int target; // 0: the pointer stays
    } cases[] = {{true, true, ControlOk}, {false, true, ControlCancel}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QPoint start(33, 44);
        FakePointer pointer(start);
        // The two start out different, so the comparison below fails if the callback never ran.
        QPoint during(-1, -1), expected(-2, -2);
        QRect geometry, screen;
        {
            ButtonsDialog dialog(c.ok, c.cancel);
            OnNextModal([&](QWidget* modal) {
                during = pointer.Position();
                // Must be computed while the dialog is open, since it depends on where the window
                // was placed.
                expected = c.target ? ExpectedPointer(modal, c.target) : start;
                geometry = modal->frameGeometry();
                screen = modal->screen()->geometry();
                static_cast<QDialog*>(modal)->done(ControlCancel);
            });
            dialog.exec();
            // Still open as an object: the pointer has not gone back yet.
            EXPECT_EQ(pointer.Position(), during);
        }
        EXPECT_EQ(during, expected);
        // Halves are rounded separately, as in the dialog. The screen's own origin is left out, so
        // this expects a screen that starts at 0,0.
        EXPECT_EQ(geometry.left(), screen.width() / 2 - geometry.width() / 2);
        EXPECT_EQ(geometry.top(), screen.height() / 2 - geometry.height() / 2);
        EXPECT_EQ(pointer.Position(), start);
        if (!c.target) {
            EXPECT_EQ(pointer.Moves().size(), 1u); // only the restore
        }
    }
}

TEST_F(CenteredDialogTest, ButtonsCloseWithTheirIds) {
    FakePointer pointer;
    // Escape arrives through reject(), while Enter clicks the default button and so passes
    // Validate() as a mouse click on OK does.
    struct Case {
        const char* how;
        std::function<void(QWidget*)> close;
        int result;
    } cases[] = {
        {"OK",
         [](QWidget* d) {
             QTest::mouseClick(static_cast<QPushButton*>(FindControl(d, ControlOk)),
                               Qt::LeftButton);
         },
         ControlOk},
        {"Cancel",
         [](QWidget* d) {
             QTest::mouseClick(static_cast<QPushButton*>(FindControl(d, ControlCancel)),
                               Qt::LeftButton);
         },
         ControlCancel},
        {"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, ControlCancel},
        {"Enter", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); }, ControlOk},
    };
    for (const Case& c : cases) {
        ButtonsDialog dialog(true, true);
        OnNextModal(c.close);
        EXPECT_EQ(dialog.exec(), c.result) << c.how;
    }
}

TEST_F(CenteredDialogTest, OkWaitsForValidation) {
    FakePointer pointer;
    ButtonsDialog dialog(true, true);
    dialog.allowClose = false;
    bool stillOpen = false;
    OnNextModal([&](QWidget* d) {
        QTest::mouseClick(static_cast<QPushButton*>(FindControl(d, ControlOk)), Qt::LeftButton);
        // Read before done(), which would replace an OK result with ControlCancel; the visibility,
        // not the returned id, shows that OK was refused.
        stillOpen = d->isVisible();
        static_cast<QDialog*>(d)->done(ControlCancel);
    });
    EXPECT_EQ(dialog.exec(), ControlCancel);
    EXPECT_TRUE(stillOpen);
}

TEST_F(CenteredDialogTest, AlertShowsMessagesUpTo79Characters) {
    FakePointer pointer;
    // The two lengths on either side of the limit: 79 is shown as it is, 80 is replaced.
    const std::string longest(79, 'x');
    const std::string tooLong(80, 'y');
    struct Case {
        const char* message;
        std::string shown;
    } cases[] = {
        {"Can't open music device.", "Can't open music device."},
        {longest.c_str(), longest},
        {tooLong.c_str(), "Message too long!"},
    };
    for (const Case& c : cases) {
        QString caption, shown, ok, help;
        bool okIsDefault = false;
        OnNextModal([&](QWidget* d) {
            caption = d->windowTitle();
            // ShowAlert destroys its dialog before returning, so the texts have to be copied out
            // here.
            shown = static_cast<QLabel*>(FindControl(d, FirstEditControl))->text();
            auto* okButton = static_cast<QPushButton*>(FindControl(d, ControlOk));
            ok = okButton->text();
            okIsDefault = okButton->isDefault();
            help = static_cast<QPushButton*>(FindControl(d, ControlHelp))->text();
            QTest::mouseClick(okButton, Qt::LeftButton);
        });
        EXPECT_EQ(ShowAlert(nullptr, c.message, 2003), ControlOk);
        EXPECT_EQ(caption, "Alert");
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(ok, "&OK");
        EXPECT_TRUE(okIsDefault);
        EXPECT_EQ(help, "&Help");
    }
}

TEST_F(CenteredDialogTest, HelpOpensTheDialogsContext) {
    FakePointer pointer;
    // Clears any viewer left open earlier, so that the one found below comes from this click.
    CloseHelp();
    OnNextModal([](QWidget* d) {
        QTest::mouseClick(static_cast<QPushButton*>(FindControl(d, ControlHelp)), Qt::LeftButton);
        // Help leaves the dialog open, so the callback has to end the modal loop itself.
        static_cast<QDialog*>(d)->done(ControlOk);
    });
    ShowAlert(nullptr, "Pick a track first.", 2000);
    ASSERT_NE(TheHelpViewer(), nullptr);
    EXPECT_EQ(TheHelpViewer()->Page(), ":/help/2000.html");
    CloseHelp();
}

} // namespace
} // namespace orv
