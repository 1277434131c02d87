/*
 * Drives the tempo dialog through its own controls, in both kinds, and checks the number Value()
 * gives after OK or Cancel, then the caption, prompt, icon and help page. exec() blocks, so the
 * actions on an open dialog are queued with OnNextModal beforehand and must end with a button that
 * closes it.
 */
#include "editor/view/tempo_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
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

class TempoDialogTest : public ::testing::Test {
  protected:
    // The help test opens the viewer; closing it here keeps it out of the next test.
    void TearDown() override { CloseHelp(); }

    // Opens the dialog, types `typed` and closes with `button`; returns Value().
    int Run(TempoDialogKind kind, int start, const char* typed, int button = ControlOk) {
        TempoDialog dialog(nullptr, kind, start);
        // Set once the handler has run, so a dialog that closed without it is caught below.
        auto seen = std::make_shared<bool>(false);
        OnNextModal(
            [&](QWidget* modal) {
                EXPECT_EQ(Edit(modal, 101)->text(), QString::number(start));
                Type(modal, 101, typed);
                Click(modal, button);
            },
            seen);
        EXPECT_EQ(dialog.exec(), button);
        EXPECT_TRUE(*seen);
        return dialog.Value();
    }

    QApplication& app_ = test::TestApplication();
    test::FakePointer pointer_;
};

TEST_F(TempoDialogTest, EntriesBecomeATempoOfAtLeast20) {
    using enum TempoDialogKind;
    // Each run starts at 100, so a result of 100 here means Cancel kept the start value. 300
    // stands for the song, but a marker's tempo stops at 255; text without a number, like "abc",
    // ends at the minimum of 20.
    struct Case {
        TempoDialogKind kind;
        const char* typed;
        int button;
        int value;
    } cases[] = {
        {SongTempo, "5", ControlOk, 20},        {SongTempo, "abc", ControlOk, 20},
        {SongTempo, "300", ControlOk, 300},     {SongTempo, " 96", ControlOk, 96},
        {SongTempo, "-50", ControlOk, 20},      {SongTempo, "", ControlOk, 20},
        {SongTempo, "300", ControlCancel, 100}, {LocalTempo, "300", ControlOk, 255},
        {LocalTempo, "255", ControlOk, 255},    {LocalTempo, "7", ControlOk, 20},
        {LocalTempo, "60", ControlOk, 60},      {LocalTempo, "60", ControlCancel, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.typed << " " << c.button);
        EXPECT_EQ(Run(c.kind, 100, c.typed, c.button), c.value);
    }
}

TEST_F(TempoDialogTest, EachKindHasItsCaptionAndText) {
    struct Case {
        TempoDialogKind kind;
        const char* caption;
        const char* text;
    } cases[] = {
        {TempoDialogKind::SongTempo, "Tempo", "Enter new tempo setting:"},
        {TempoDialogKind::LocalTempo, "Local Tempo", "Enter local tempo setting:"},
    };
    for (const Case& c : cases) {
        TempoDialog dialog(nullptr, c.kind, 72);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        QStringList texts;
        bool icon = false;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            texts << label->text();
            if (!label->pixmap().isNull()) icon = label->pixmap().width() == 32;
        }
        EXPECT_TRUE(texts.contains(c.text)) << texts.join("|").toStdString();
        EXPECT_TRUE(icon) << "TEMPO_ICON";
        EXPECT_EQ(Edit(&dialog, 101)->maxLength(), 3);
        // Before exec() the value is still the start one.
        EXPECT_EQ(dialog.Value(), 72);
    }
    TempoDialog dialog(nullptr, TempoDialogKind::SongTempo, 72);
    OnNextModal([](QWidget* modal) {
        // Help leaves the dialog open, so the handler goes on to Cancel; otherwise exec() would
        // not return.
        Click(modal, ControlHelp);
        const HelpViewer* help = TheHelpViewer();
        EXPECT_EQ(help ? help->Page() : QString(), HelpPageFor(1004));
        Click(modal, ControlCancel);
    });
    dialog.exec();
}

} // namespace
} // namespace orv
