/*
 * Works the dialog through real key, mouse and wheel events and compares its controls with each
 * other and with the stored TrackConfig. Each test gets its own SongDocument from the fixture. The
 * dialogs are opened with show instead of exec, so a test calls Apply itself after clicking OK. A
 * handler for a message box has to be registered before the input that raises the box, because the
 * box runs its own event loop inside that input.
 */
#include "editor/view/track_setup_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

#include "music/song_document.h"
#include "music/song_tables.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/mouse_events.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

using namespace test;
using C = TrackSetupDialog::Control;

class TrackSetupDialogTest : public ::testing::Test {
  protected:
    // Indexes 1 and 2 share stored channel 4, so one owns it and the other does not. Instruments
    // at entries 0 and 3 leave a gap, which makes list positions differ from table indexes.
    void SetUp() override {
        song_->trackConfig[1].channel = 4;
        song_->trackConfig[2].channel = 4;
        SetInstrumentName(song_->instruments, 0, "Piano");
        SetInstrumentPatch(song_->instruments, 0, 0);
        SetInstrumentName(song_->instruments, 3, "Violin");
        SetInstrumentPatch(song_->instruments, 3, 40);
    }

    // The dialog for a track, on screen with the keyboard, as the user sees it.
    std::unique_ptr<TrackSetupDialog> Open(int track) {
        auto dialog = std::make_unique<TrackSetupDialog>(nullptr, *song_, track);
        dialog->show();
        dialog->activateWindow();
        // Keyboard focus, and with it editingFinished, depends on the window being active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Types into a field and leaves it with Tab.
    void TypeAndLeave(QWidget* dialog, int id, const char* text) {
        // A message box closed before may have taken the keyboard away.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        Edit(dialog, id)->setFocus();
        Type(dialog, id, text);
        // Losing the focus sends editingFinished, which runs ShowOwner, ProgramLeft or the bar
        // update before this call returns.
        QTest::keyClick(Edit(dialog, id), Qt::Key_Tab);
    }
    // The six controls must switch together: a count from 1 to 5 fails the test, whichever answer
    // the caller expects.
    static bool ChannelControlsEnabled(QWidget* dialog) {
        int enabled = 0;
        for (int id : {C::ProgramField, C::InstrumentList, C::VolumeField, C::VolumeBar,
                       C::PanField, C::PanBar})
            enabled += FindControl(dialog, id)->isEnabled();
        EXPECT_TRUE(enabled == 0 || enabled == 6) << enabled;
        return enabled == 6;
    }
    static QString Note(QWidget* dialog) {
        return qobject_cast<QLabel*>(FindControl(dialog, C::OwnerNote))->text();
    }

    // Qt needs the application object before the first widget is made, so the fixture obtains it
    // on construction.
    QApplication& app_ = TestApplication();
    std::unique_ptr<SongDocument> song_ = std::make_unique<SongDocument>();
};

TEST_F(TrackSetupDialogTest, ALaterTrackOnAChannelNamesTheTrackThatSetsItUp) {
    auto second = Open(1);
    EXPECT_EQ(qobject_cast<QLabel*>(FindControl(second.get(), C::TitleText))->text(), "Track 2");
    EXPECT_EQ(Edit(second.get(), C::ChannelField)->text(), "5");
    // The owner's note is a run of spaces, not an empty string, hence trimmed().
    EXPECT_EQ(Note(second.get()).trimmed(), "");
    EXPECT_TRUE(ChannelControlsEnabled(second.get()));
    EXPECT_FALSE(FindControl(second.get(), C::ClefList)->isEnabled());

    auto third = Open(2);
    EXPECT_EQ(Note(third.get()), "(set up in track 2)");
    EXPECT_FALSE(ChannelControlsEnabled(third.get()));
    // A channel no lower track uses makes the track its owner.
    TypeAndLeave(third.get(), C::ChannelField, "9");
    EXPECT_EQ(Note(third.get()).trimmed(), "");
    EXPECT_TRUE(ChannelControlsEnabled(third.get()));
}

TEST_F(TrackSetupDialogTest, ProgramAndInstrumentListFollowEachOther) {
    song_->trackConfig[0].program = 40;
    auto dialog = Open(0);
    auto* list = qobject_cast<QComboBox*>(FindControl(dialog.get(), C::InstrumentList));
    // Only the two entries named in SetUp are in use, so the rest of the table must not appear.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), "Violin");

    QString caption, text;
    // The references are captured safely because the box opens and closes within TypeAndLeave
    // below, while caption and text are still in scope.
    OnNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        box->done(QMessageBox::Ok);
    });
    TypeAndLeave(dialog.get(), C::ProgramField, "200");
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(text, "Instrument number is invalid (must be 0 to 127)");
    EXPECT_EQ(Edit(dialog.get(), C::ProgramField)->text(), "0");
    // The list was searched for the refused 200, not for the 0 that replaced it, so nothing is
    // selected even though Piano has patch 0.
    EXPECT_EQ(list->currentIndex(), -1);

    // Leaving the field again with a valid 0 runs the search anew and now finds Piano.
    TypeAndLeave(dialog.get(), C::ProgramField, "0");
    EXPECT_EQ(list->currentText(), "Piano");
    dialog->activateWindow();
    list->setFocus();
    // A key step in the closed list counts as a choice by the user, so Violin's patch 40 reaches
    // the field.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Edit(dialog.get(), C::ProgramField)->text(), "40");
}

TEST_F(TrackSetupDialogTest, BarsAndFieldsMoveTogetherAndOkStoresTheFields) {
    auto dialog = Open(0);
    auto* volumeBar = qobject_cast<QScrollBar*>(FindControl(dialog.get(), C::VolumeBar));
    auto* transposeBar = qobject_cast<QScrollBar*>(FindControl(dialog.get(), C::TransposeBar));
    EXPECT_EQ(volumeBar->value(), 96);
    // 200 is beyond the bar's end: the bar stops at 127 and the field keeps 200, which is also
    // what OK stores below.
    TypeAndLeave(dialog.get(), C::VolumeField, "200");
    EXPECT_EQ(volumeBar->value(), 127);
    EXPECT_EQ(Edit(dialog.get(), C::VolumeField)->text(), "200");

    TypeAndLeave(dialog.get(), C::TransposeField, "10");
    // A page is 4, so 10 would go to 14 and is held at 12. The field has to show the limited
    // position, not the sum.
    transposeBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Edit(dialog.get(), C::TransposeField)->text(), "12");
    // setValue sends no action, so this checks the valueChanged connection by itself.
    transposeBar->setValue(-7); // the thumb let go at -7
    EXPECT_EQ(Edit(dialog.get(), C::TransposeField)->text(), "-7");
    auto* panBar = qobject_cast<QScrollBar*>(FindControl(dialog.get(), C::PanBar));
    panBar->triggerAction(QAbstractSlider::SliderPageStepSub); // 64 - 16
    // The field is not left with Tab here: Validate and Apply read its text directly.
    Type(dialog.get(), C::ChannelField, "16");

    Click(dialog.get(), ControlOk);
    EXPECT_EQ(dialog->result(), ControlOk);
    dialog->Apply();
    const TrackConfig& c = song_->trackConfig[0];
    EXPECT_EQ(c.channel, 15);
    EXPECT_EQ(c.volume, 200);
    EXPECT_EQ(c.transpose, -7);
    EXPECT_EQ(c.pan, 48);
    // Apply does not write the clef, so the song's initial one must still be there.
    EXPECT_EQ(c.Clef, TrebleClef);
}

TEST_F(TrackSetupDialogTest, AfterAnyActionOnABarItsFieldShowsTheBarsPlace) {
    auto dialog = Open(0);
    auto* bar = qobject_cast<QScrollBar*>(FindControl(dialog.get(), C::TransposeBar));
    auto* field = Edit(dialog.get(), C::TransposeField);
    // Three pixels inside either end of the bar, to land on its arrow buttons.
    const QPoint leftArrow(3, bar->height() / 2);
    const QPoint rightArrow(bar->width() - 3, bar->height() / 2);
    // Asks the style for the thumb's rectangle at each call, since its place changes with the
    // bar's value.
    const auto thumb = [bar] {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                            QStyle::SC_ScrollBarSlider, bar);
    };
    // Each case types a number outside -12 to 12, so the bar rests at an end and disagrees with
    // the field until the action. The right arrow then takes -12 to -11 but cannot move 12.
    struct Case {
        const char* typed;
        const char* action;
        const char* shown;
    } cases[] = {
        {"-30", "left arrow", "-12"}, // the bar stays at its end: Qt sends no value change
        {"-30", "right arrow", "-11"}, {"40", "right arrow", "12"},
        {"-30", "Left edge", "-12"},   // the bar's own menu
        {"-30", "Scroll here", "-12"}, // on the thumb, where the bar already is
        {"40", "wheel", "12"},         {"-30", "thumb", "-12"}, // pressed and let go where it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " " << c.action);
        TypeAndLeave(dialog.get(), C::TransposeField, c.typed);
        // The typed number must survive leaving the field; otherwise the action would have nothing
        // to correct.
        EXPECT_EQ(field->text(), c.typed);
        const std::string action = c.action;
        if (action == "left arrow" || action == "right arrow") {
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              action == "left arrow" ? leftArrow : rightArrow);
        } else if (action == "wheel") {
            // One wheel notch towards the maximum, where the bar already stands.
            QWheelEvent wheel(QPointF(rightArrow), QPointF(bar->mapToGlobal(rightArrow)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(bar, &wheel);
        } else if (action == "thumb") {
            QTest::mouseClick(bar, Qt::LeftButton, {}, thumb().center());
        } else {
            // Scroll here puts the thumb's left edge at the point.
            const QPoint at(thumb().left(), bar->height() / 2);
            ASSERT_TRUE(ChooseFromContextMenu(bar, at, QString::fromLatin1(c.action)));
        }
        EXPECT_EQ(field->text(), c.shown);
        // Compares with the bar itself too, so a field that is right by chance while the bar is
        // elsewhere still fails.
        EXPECT_EQ(field->text(), QString::number(bar->value()));
    }
    // OK stores what the field shows.
    TypeAndLeave(dialog.get(), C::TransposeField, "-30");
    // The click turns the shown -30 into -12 before OK, so -12 is what must be stored.
    QTest::mouseClick(bar, Qt::LeftButton, {}, leftArrow);
    Click(dialog.get(), ControlOk);
    dialog->Apply();
    EXPECT_EQ(song_->trackConfig[0].transpose, -12);
}

TEST_F(TrackSetupDialogTest, AChannelOutsideOneToSixteenIsRefused) {
    // One number above the range, one below it, and text that reads as 0.
    for (const char* channel : {"17", "0", "x"}) {
        auto dialog = Open(0);
        // Shared ownership keeps the string alive for as long as the handler holds it.
        auto text = std::make_shared<QString>();
        OnNextModal([text](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) *text = box->text();
            modal->close();
        });
        Type(dialog.get(), C::ChannelField, channel);
        Click(dialog.get(), ControlOk);
        EXPECT_EQ(*text, "The channel must be a number from 1 to 16.") << channel;
        // A refused OK must leave the dialog open for a correction.
        EXPECT_TRUE(dialog->isVisible()) << channel;
    }
    EXPECT_EQ(song_->trackConfig[0].channel, 0);
}

} // namespace
} // namespace orv
