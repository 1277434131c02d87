/*
 * Runs the dialog modally and checks which number Value() returns after each button, then that
 * Help opens the dialog's own page. The input is given by a handler registered before exec, since
 * exec does not return until the dialog closes.
 */
#include "editor/view/transpose_dialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/dialog_controls.h"
#include "tests/support/fake_pointer.h"
#include "tests/support/ui_test_application.h"
#include "ui/help_viewer.h"

namespace orv {
namespace {

using test::Click;
using test::Edit;
using test::OnNextModal;
using test::Type;

TEST(TransposeDialogTest, OkTakesTheNumberAndCancelKeepsTheStart) {
    test::TestApplication();
    test::FakePointer pointer;
    // Start and typed values differ in each case, so a result taken from the wrong one shows up.
    // "abc" must give 0 and not the start value 3.
    struct Case {
        int start;
        const char* typed;
        int button;
        int value;
    } cases[] = {
        {0, "-2", ControlOk, -2},   {-2, "0", ControlOk, 0},     {0, "12", ControlOk, 12},
        {0, "-12", ControlOk, -12}, {3, "abc", ControlOk, 0},    {0, " 5", ControlOk, 5},
        {4, "7", ControlCancel, 4}, {-2, "", ControlCancel, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TransposeDialog dialog(nullptr, c.start);
        EXPECT_EQ(dialog.windowTitle(), "Transpose");
        auto seen = std::make_shared<bool>(false);
        OnNextModal(
            [&](QWidget* modal) {
                // 101 is the id of the number field.
                EXPECT_EQ(Edit(modal, 101)->text(), QString::number(c.start));
                Type(modal, 101, c.typed);
                Click(modal, c.button);
            },
            seen);
        EXPECT_EQ(dialog.exec(), c.button);
        // Proves that the handler, with its checks, really ran.
        EXPECT_TRUE(*seen);
        EXPECT_EQ(dialog.Value(), c.value);
    }
    TransposeDialog dialog(nullptr, 0);
    OnNextModal([](QWidget* modal) {
        Click(modal, ControlHelp);
        const HelpViewer* help = TheHelpViewer();
        EXPECT_EQ(help ? help->Page() : QString(), HelpPageFor(1005));
        // Help leaves the dialog open, so it still has to be cancelled for exec to return.
        Click(modal, ControlCancel);
    });
    dialog.exec();
    CloseHelp();
}

} // namespace
} // namespace orv
