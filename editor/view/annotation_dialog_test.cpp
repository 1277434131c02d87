/*
 * Tests the annotation dialog in two ways: run modally on the program's song, with a callback that
 * reads the edits and presses a button, and built directly on a private song with Apply() called
 * by hand. Controls are found by their ids, so the tests depend on the numbers the dialog gives
 * them.
 */
#include "editor/view/annotation_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>

#include "music/song_document.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

struct Edits {
    QString notes, title, author, copyright;
};

Edits ReadEdits(QWidget* dialog) {
    auto line = [dialog](int id) {
        return qobject_cast<QLineEdit*>(FindControl(dialog, id))->text();
    };
    return {qobject_cast<QPlainTextEdit*>(FindControl(dialog, FirstEditControl))->toPlainText(),
            line(102), line(103), line(104)};
}

class AnnotationDialogTest : public ::testing::Test {
  protected:
    // TheSong() is shared by the whole test program; a zero first byte empties its text for the
    // next test.
    void TearDown() override { TheSong().store.AnnotationText[0] = 0; }
    // Qt needs an application object before any widget is created.
    QApplication& app_ = test::TestApplication();
};

// The same text is run with OK and with Cancel: OK turns "Only notes" into "Only notes~~~", while
// Cancel must leave it without separators.
TEST_F(AnnotationDialogTest, OpensTheFourPartsAndStoresThemJoined) {
    struct Case {
        const char* stored;
        Edits shown;
        bool ok;
        const char* after;
    } cases[] = {
        {"Some notes~A Title~An Author~(c) 2024",
         {"Some notes", "A Title", "An Author", "(c) 2024"},
         true,
         "Some notes~A Title~An Author~(c) 2024"},
        {"Some notes~A Title~An Author~(c) 2024",
         {"Some notes", "A Title", "An Author", "(c) 2024"},
         false,
         "Some notes~A Title~An Author~(c) 2024"},
        {"Only notes", {"Only notes", "", "", ""}, true, "Only notes~~~"},
        {"Only notes", {"Only notes", "", "", ""}, false, "Only notes"},
        {"line 1\r\nline 2~T", {"line 1\nline 2", "T", "", ""}, true, "line 1\r\nline 2~T~~"},
        {"", {"", "", "", ""}, true, "~~~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::strcpy(TheSong().store.AnnotationText, c.stored);
        Edits shown;
        // Registered before the dialog is shown, because ShowAnnotationDialog() does not return
        // until the callback's click closes it. That also keeps the captured locals alive.
        test::OnNextModal([&](QWidget* modal) {
            shown = ReadEdits(modal);
            qobject_cast<QPushButton*>(FindControl(modal, c.ok ? ControlOk : ControlCancel))
                ->click();
        });
        EXPECT_EQ(ShowAnnotationDialog(), c.ok ? ControlOk : ControlCancel);
        EXPECT_EQ(shown.notes, c.shown.notes);
        EXPECT_EQ(shown.title, c.shown.title);
        EXPECT_EQ(shown.author, c.shown.author);
        EXPECT_EQ(shown.copyright, c.shown.copyright);
        EXPECT_STREQ(TheSong().store.AnnotationText, c.after);
    }
}

TEST_F(AnnotationDialogTest, PartsAreCutToTheirLimitsAndKeepTheirSeparators) {
    auto song = std::make_unique<SongDocument>();
    AnnotationDialog dialog(nullptr, *song);
    auto* notes = qobject_cast<QPlainTextEdit*>(FindControl(&dialog, FirstEditControl));
    auto* title = qobject_cast<QLineEdit*>(FindControl(&dialog, 102));
    notes->setPlainText(QString(300, QLatin1Char('n')));
    title->setText(QString(100, QLatin1Char('t')));
    qobject_cast<QLineEdit*>(FindControl(&dialog, 103))->setText(QStringLiteral("Me~You"));
    dialog.Apply();
    const std::string stored = song->store.AnnotationText;
    EXPECT_EQ(stored, std::string(254, 'n') + "~" + std::string(79, 't') + "~Me-You~");
}

} // namespace
} // namespace orv
