// Print and its messages through the real main window, printing to a PDF file
// chosen in the print dialog as a user would.
#include "editor/view/print_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include "editor/view/notes_window.h"
#include "editor/view/print_cancel_dialog.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "notation/view/name_window.h"
#include "notation/view/parts_window.h"
#include "notation/view/score_printing.h"
#include "settings/settings.h"
#include "tests/support/main_window_fixture.h"

namespace orv {
namespace {

using test::ModalScript;

// Prints the fixture's song through the program's one printer object into a PDF file under the
// test's own path. SetUp chooses a two-bar display, since RunPrint refuses Compact, and sets the
// printer's format, file and page again for each test; TearDown puts back the display type alone.
class PrintCommandsTest : public test::MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        pdf_ = PathIn("printout.pdf");
        savedDisplay_ = TheSettings().DisplayType;
        TheSettings().DisplayType = TwoBarsDisplay;
        ThePrinter().setOutputFormat(QPrinter::PdfFormat);
        ThePrinter().setOutputFileName(QString::fromStdString(pdf_));
        // Landscape: a system is over half the page high, so each takes a page.
        ThePrinter().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                               QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    }
    void TearDown() override {
        TheSettings().DisplayType = savedDisplay_;
        MainWindowFixture::TearDown();
    }

    // The score window shows bar `bar` with `track` selected (-1: none).
    void ShowScore(int bar, int track) {
        // The bar is held in two places, the song's position and the score window, and printing
        // moves the song. Both are set here, and both are compared in ExpectScoreAsBefore.
        ASSERT_TRUE(GoToBar(TheSong(), bar));
        main_->Notes()->ShowBar(bar);
        // Called only when the selection differs; the assertion below confirms where it ended.
        if (main_->Parts()->SelectedTrack() != track) main_->Parts()->SelectTrack(track);
        ASSERT_EQ(main_->Parts()->SelectedTrack(), track);
    }
    void ExpectScoreAsBefore(int bar, int track) {
        EXPECT_EQ(main_->Parts()->SelectedTrack(), track);
        EXPECT_EQ(CurrentBarOf(TheSong()), bar);
        EXPECT_EQ(main_->Notes()->FirstBar(), bar);
    }
    // Accepts the print dialog with PDF output to our file, as typed by the user.
    void AcceptPrintDialog(QWidget* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // "filename" is the object name of a line edit inside Qt's own print dialog, so this
        // lookup depends on how Qt builds that dialog.
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(fileName, nullptr);
        fileName->setText(QString::fromStdString(pdf_));
        dialog->accept();
    }
    QByteArray Pdf() const {
        QFile file(QString::fromStdString(pdf_));
        // A file that cannot be opened gives empty data, which then fails the check for the PDF
        // header.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int16_t savedDisplay_ = 0;
    std::string pdf_;
};

TEST_F(PrintCommandsTest, CompactDisplayIsRefused) {
    TheSettings().DisplayType = CompactDisplay;
    // The script must exist before RunPrint, which does not return until its boxes have been
    // answered.
    ModalScript answers;
    answers.Click(QMessageBox::Ok);
    RunPrint(main_.get());
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "Printing error");
    EXPECT_EQ(answers.Boxes()[0].text,
              "You must first select a Note Display mode other than Compact (select Preferences "
              "from the File menu).");
    EXPECT_EQ(answers.Kinds().size(), 1u) << "no print dialog follows";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf_)));
}

TEST_F(PrintCommandsTest, PrintsToPdfAndPutsTheScoreBack) {
    // One round has a selection to clear and put back; the other starts with none and must end
    // with none.
    for (int track : {2, -1}) {
        // Without this the second round could pass on the file left by the first.
        QFile::remove(QString::fromStdString(pdf_));
        ShowScore(1, track);
        ModalScript answers;
        bool selectionClearedWhilePrinting = false;
        answers.Then([&](QWidget* w) {
            // The selection is cleared before the print dialog opens, so it can already be checked
            // here.
            selectionClearedWhilePrinting = main_->Parts()->SelectedTrack() == -1;
            AcceptPrintDialog(w);
        });
        RunPrint(main_.get());
        EXPECT_EQ(answers.StepsLeft(), 0u);
        // The text after << is evaluated only when the check fails, so the first box is not read
        // from an empty list.
        EXPECT_TRUE(answers.Boxes().empty()) << answers.Boxes()[0].text.toStdString();
        EXPECT_TRUE(selectionClearedWhilePrinting);
        const QByteArray pdf = Pdf();
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        // Bars 2 to 8: four systems of two bars, one a page.
        EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page(?!s)")), 4);
        ExpectScoreAsBefore(1, track);
    }
}

TEST_F(PrintCommandsTest, CancelledPrintDialogPrintsNothing) {
    ShowScore(2, 3);
    ModalScript answers;
    // By the time the dialog is cancelled the selection has already been cleared, so even this
    // early way out has something to restore.
    answers.Cancel();
    RunPrint(main_.get());
    EXPECT_EQ(answers.StepsLeft(), 0u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf_)));
    ExpectScoreAsBefore(2, 3);
}

// Dismisses the cancel box from inside the page loop and checks its texts, the absence of an error
// message and the restored score.
TEST_F(PrintCommandsTest, CancelBoxNamesTheJobAndStopsIt) {
    ShowScore(0, 0);
    ModalScript answers;
    QString kind;
    QStringList lines;
    answers.Then([&](QWidget* w) {
        AcceptPrintDialog(w);
        // Runs at the page loop's first look at the cancel box.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            kind = QString::fromLatin1(box->metaObject()->className());
            // The labels come in the order they were created, with the window title added last;
            // the expected list follows the same order.
            for (auto* label : box->findChildren<QLabel*>())
                lines << label->text();
            lines << box->windowTitle();
            // reject() is protected in PrintCancelDialog, so it is called through QDialog; being
            // virtual, it still runs the override that sets the cancelled flag.
            static_cast<QDialog*>(box)->reject();
        });
    });
    RunPrint(main_.get());
    EXPECT_EQ(kind, "orv::PrintCancelDialog");
    const QStringList expected = {"Printing", QString::fromStdString(main_->Name()->FileName()),
                                  "on the PDF Printer",
                                  "connected to " + QString::fromStdString(pdf_), "Print"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(answers.Boxes().empty()) << "a cancelled job is no error";
    ExpectScoreAsBefore(0, 0);
}

// Bars 2 to 8 make four pages of one system each (bars 2, 4, 6, 8); the pages
// a job asks for come out in the order it asks for.
TEST_F(PrintCommandsTest, PrintsThePagesChosenInTheOrderChosen) {
    // Page n starts at bar index 2n - 1, so pages 2 to 3 give 3 and 5. From 0 to 0 means the whole
    // score, 2 to 9 ends at page 4, and 5 to 6 lies past the end: nothing is printed, yet
    // PrintScore still returns true.
    struct Case {
        PageChoice pages;
        std::vector<int> bars; // the first bar of each system printed, from 0
    } cases[] = {
        {{0, 0, false}, {1, 3, 5, 7}}, {{2, 3, false}, {3, 5}}, {{0, 0, true}, {7, 5, 3, 1}},
        {{2, 9, true}, {7, 5, 3}},     {{5, 6, false}, {}},
    };
    for (const Case& c : cases) {
        // PrintScore is called directly here, without RunPrint's restoring of the score, so each
        // case sets its own starting bar.
        ShowScore(1, -1);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        std::vector<int> bars;
        {
            // The writer finishes the document when it goes out of scope, so the pages are counted
            // only after this block.
            QPdfWriter writer(&buffer);
            writer.setPageLayout(ThePrinter().pageLayout());
            ScorePrintout printout(TheSong(), -1, TwoBarsDisplay, "tune");
            const QSize score = main_->Notes()->ClientRect().size();
            // Stands in the place of the cancel check: it notes the song's bar each time it is
            // asked, and true lets the printing go on.
            auto record = [&] {
                bars.push_back(CurrentBarOf(TheSong()));
                return true;
            };
            EXPECT_TRUE(PrintScore(printout, TheSong(), ThePageLayout(), writer, score,
                                   PrintPageContext(TwoBarsDisplay, score.width()), record,
                                   c.pages));
        }
        EXPECT_EQ(bars, c.bars) << c.pages.from << "-" << c.pages.to;
        // "Page" not followed by "s" counts the page objects and passes over the "/Pages" tree
        // node.
        EXPECT_EQ(QString::fromLatin1(data).count(QRegularExpression("/Type\\s*/Page(?!s)")),
                  int(c.bars.size()));
    }
}

// The print dialog's "Pages from ... to" and "Reverse" reach the printout.
TEST_F(PrintCommandsTest, ThePrintDialogsPageRangeAndOrderAreHonoured) {
    ShowScore(1, -1);
    ModalScript answers;
    answers.Then([&](QWidget* w) {
        // These four names, too, belong to the controls of Qt's print dialog.
        auto* range = w->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = w->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = w->findChild<QSpinBox*>(QStringLiteral("to"));
        auto* reverse = w->findChild<QCheckBox*>(QStringLiteral("reverse"));
        ASSERT_TRUE(range && from && to && reverse);
        EXPECT_TRUE(range->isEnabled()) << "the dialog offers a page range";
        range->click();
        from->setValue(2);
        to->setValue(3);
        reverse->setChecked(true);
        AcceptPrintDialog(w);
    });
    RunPrint(main_.get());
    EXPECT_EQ(answers.StepsLeft(), 0u);
    // The choice stays on the shared printer after the job, so it can be read back here. The page
    // count of 2 shows the range but not the order, which is why lastFirst has its own check.
    const PageChoice chosen = PageChoiceOf(ThePrinter());
    EXPECT_EQ(chosen.from, 2);
    EXPECT_EQ(chosen.to, 3);
    EXPECT_TRUE(chosen.lastFirst);
    EXPECT_EQ(QString::fromLatin1(Pdf()).count(QRegularExpression("/Type\\s*/Page(?!s)")), 2);
    ExpectScoreAsBefore(1, -1);
}

// A printout to a file that cannot be written whole (here a file size limit,
// as a full disk would) names the file and the reason, and leaves no file.
TEST_F(PrintCommandsTest, APdfThatCannotBeWrittenSaysWhy) {
    ShowScore(0, 0);
    ModalScript answers;
    // The cancel box comes and goes while printing; the message box follows.
    std::function<void(QWidget*)> okOnTheMessage = [&](QWidget* w) {
        // A modal widget that is no message box puts this same step back into the script, so it
        // waits however often the cancel box turns up. The function refers to itself by reference
        // and must outlive RunPrint.
        if (auto* box = qobject_cast<QMessageBox*>(w))
            box->button(QMessageBox::Ok)->click();
        else
            answers.Then(okOnTheMessage);
    };
    answers.Then([&](QWidget* w) { AcceptPrintDialog(w); }).Then(okOnTheMessage);
    {
        // Going over the limit raises SIGXFSZ, which would end the process. Ignored, it lets the
        // write fail with EFBIG instead, the source of "File too large" below.
        const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        // Only the soft limit is lowered, to 2000 bytes, so the process may raise it again
        // afterwards; the printout has to be larger than that.
        limit.rlim_cur = 2000;
        setrlimit(RLIMIT_FSIZE, &limit);
        RunPrint(main_.get());
        // The limit holds for the whole process, so it is lifted before the checks, and before the
        // signal gets its old handler back.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    }
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].caption, "Printing error");
    EXPECT_EQ(answers.Boxes()[0].text, "The printout could not be sent to the printer.");
    EXPECT_EQ(answers.Boxes()[0].detail.toStdString(),
              "The file " + pdf_ + " could not be written: File too large.");
    // The file appears only once it is written whole, so a failed write must not leave a part of
    // it under this name.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf_)));
    ExpectScoreAsBefore(0, 0);
}

} // namespace
} // namespace orv
