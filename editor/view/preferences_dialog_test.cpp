/*
 * Drives the preferences dialog with synthetic keys and clicks and checks what reaches a Settings
 * value. The first fixture opens the dialog on its own settings; its Ok() presses the button and
 * then calls Apply, because OK by itself only ends the dialog. The second fixture goes through
 * ShowPreferences on the program's settings, where exec() blocks, so a callback registered
 * beforehand works the controls. The table tests set the stored value and open a new dialog per
 * row, so no row builds on the one before.
 */
#include "editor/view/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/services/recording_midi_device.h"
#include "tests/support/dialog_controls.h"
#include "tests/support/ui_test_application.h"

namespace orv {
namespace {

using namespace test;
using C = PreferencesDialog::Control;

// Device 1 is the second name in Open's default list and display type 2 the third layout. The two
// switches differ, so mixing them up would show.
Settings Stored() {
    Settings s;
    s.NoteGrayShade = 100;
    s.MusicDevice = 1;
    s.DisplayType = 2;
    s.PersistentNoteModifiers = false;
    s.AnimatePlayback = true;
    s.TimerResolution = 8;
    s.AutoSaveSeconds = 60;
    return s;
}

// The id must be that of a combo box: qobject_cast gives null for another widget type, and the
// callers use the result at once.
QComboBox* List(QWidget* dialog, int id) {
    return qobject_cast<QComboBox*>(FindControl(dialog, id));
}
QScrollBar* Bar(QWidget* dialog) {
    return qobject_cast<QScrollBar*>(FindControl(dialog, C::ShadeBar));
}
// Keeps the list's order, so comparing the result also checks where an entry stands.
QStringList Entries(QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}
// Picks an entry from the keyboard, as the user does.
void Choose(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_GE(index, 0) << text.toStdString();
    list->setFocus();
    // Home makes the first entry current whatever was chosen before, so the number of Down keys
    // equals the index: "Compact" needs none, "4 Bars" needs three.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

class PreferencesDialogTest : public ::testing::Test {
  protected:
    std::unique_ptr<PreferencesDialog> Open(const DeviceNames& devices = {"Synth", "Port A"}) {
        auto dialog = std::make_unique<PreferencesDialog>(nullptr, settings_, devices);
        dialog->show();
        // Keyboard focus takes effect only in an active window, and the dialog reads a typed shade
        // when its field loses focus, so the tests must not type before this wait is over.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Types into a field and leaves it with Tab.
    static void TypeAndLeave(QWidget* dialog, int id, const char* text) {
        // Losing focus emits editingFinished, which moves the shade bar. Without the Tab the bar,
        // which is what Apply reads, would not yet follow the text.
        Edit(dialog, id)->setFocus();
        Type(dialog, id, text);
        QTest::keyClick(Edit(dialog, id), Qt::Key_Tab);
    }
    // Presses OK and stores the controls as the program does after it.
    void Ok(PreferencesDialog& dialog) {
        // The click hides the dialog but does not delete it; the caller still owns it, so Apply
        // can read the controls afterwards.
        Click(&dialog, ControlOk);
        ASSERT_EQ(dialog.result(), ControlOk);
        dialog.Apply(settings_);
    }

    // Fetched when the fixture is built, since Qt needs its application object before the first
    // widget.
    QApplication& app_ = TestApplication();
    Settings settings_ = Stored();
};

TEST_F(PreferencesDialogTest, OpensOnTheSettingsAndOkStoresTheControls) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Preferences");
    EXPECT_EQ(Edit(dialog.get(), C::ShadeNumber)->text(), "100");
    EXPECT_EQ(Bar(dialog.get())->value(), 100);
    EXPECT_EQ(Bar(dialog.get())->maximum(), 255);
    auto* devices = List(dialog.get(), C::DeviceList);
    // Two fixed entries come before the devices, so device 1 is at index 3: the index and the
    // stored number are different things.
    EXPECT_EQ(Entries(devices), QStringList({"File", "MIDI Mapper", "Synth", "Port A"}));
    EXPECT_EQ(devices->currentText(), "Port A");
    auto* display = List(dialog.get(), C::DisplayList);
    EXPECT_EQ(Entries(display), QStringList({"Compact", "2 Bars", "3 Bars", "4 Bars"}));
    EXPECT_EQ(display->currentText(), "3 Bars");
    auto* persistent = qobject_cast<QCheckBox*>(FindControl(dialog.get(), C::PersistentBox));
    auto* animate = qobject_cast<QCheckBox*>(FindControl(dialog.get(), C::AnimateBox));
    EXPECT_FALSE(persistent->isChecked());
    EXPECT_TRUE(animate->isChecked());
    EXPECT_EQ(Edit(dialog.get(), C::ResolutionField)->text(), "8");
    EXPECT_EQ(Edit(dialog.get(), C::AutoSaveField)->text(), "60");

    // Three controls change and the others stay as opened, so the checks below also show that an
    // untouched control stores its old value.
    Choose(display, "Compact");
    Click(dialog.get(), C::PersistentBox);
    Click(dialog.get(), C::AnimateBox);
    Ok(*dialog);
    EXPECT_EQ(settings_.DisplayType, 0);
    EXPECT_TRUE(settings_.PersistentNoteModifiers);
    EXPECT_FALSE(settings_.AnimatePlayback);
    EXPECT_EQ(settings_.NoteGrayShade, 100);
    EXPECT_EQ(settings_.MusicDevice, 1);
    EXPECT_EQ(settings_.TimerResolution, 8);
}

TEST_F(PreferencesDialogTest, TheDeviceListMapsToTheDeviceNumber) {
    struct Case {
        DeviceNames devices;
        int16_t stored;
        const char* chosen; // nullptr: left as it opened
        // The entry current on opening; empty when the stored number is not in the list.
        const char* shown;
        int16_t expected;
    };
    // With "Synth", "" and "Port C" the rows carry -2, -1, 0 and 2, so choosing the fourth row
    // stores 2, not 3. With no devices, "(none)" carries 0.
    const Case cases[] = {
        {{}, 0, "(none)", "(none)", 0},
        {{}, -2, "(none)", "File", 0},
        {{"Synth"}, 0, "MIDI Mapper", "Synth", -1},
        {{"Synth"}, 0, "File", "Synth", -2},
        {{"Synth"}, -1, nullptr, "MIDI Mapper", -1},
        // A device without a name is left out; the one after keeps its number.
        {{"Synth", "", "Port C"}, 0, "Port C", "Synth", 2},
        {{"Synth", "", "Port C"}, 2, nullptr, "Port C", 2},
        // A stored device that is no longer installed stays as it was.
        {{"Synth"}, 5, nullptr, "", 5},
    };
    for (const Case& c : cases) {
        settings_.MusicDevice = c.stored;
        auto dialog = Open(c.devices);
        auto* list = List(dialog.get(), C::DeviceList);
        EXPECT_EQ(list->currentText(), c.shown) << c.shown;
        if (c.chosen) Choose(list, c.chosen);
        Ok(*dialog);
        // For the stored 5 the search finds no entry, the index is -1, and Apply leaves the number
        // alone.
        EXPECT_EQ(settings_.MusicDevice, c.expected) << (c.chosen ? c.chosen : c.shown);
    }
    settings_.MusicDevice = 0;
    // The temporary dialog lives to the end of the full expression, long enough for its entries to
    // be copied out.
    EXPECT_EQ(Entries(List(Open({}).get(), C::DeviceList)),
              QStringList({"File", "MIDI Mapper", "(none)"}));
}

TEST_F(PreferencesDialogTest, ATypedShadeStopsTheBarAtItsEndAndOkStoresTheBar) {
    auto dialog = Open();
    // 300 is limited to 255 by the bar, whose signals are blocked meanwhile, so the field is not
    // rewritten and still reads 300.
    TypeAndLeave(dialog.get(), C::ShadeNumber, "300");
    EXPECT_EQ(Bar(dialog.get())->value(), 255);
    EXPECT_EQ(Edit(dialog.get(), C::ShadeNumber)->text(), "300");
    Ok(*dialog);
    EXPECT_EQ(settings_.NoteGrayShade, 255);

    // This dialog opens on the 255 just stored, so a bar at 0 can only come from the typed text.
    dialog = Open();
    TypeAndLeave(dialog.get(), C::ShadeNumber, "abc");
    EXPECT_EQ(Bar(dialog.get())->value(), 0);
    Ok(*dialog);
    EXPECT_EQ(settings_.NoteGrayShade, 0);
}

TEST_F(PreferencesDialogTest, TheShadeBarMovesByOneOrSixteenWithinItsRange) {
    struct Case {
        int from;
        QAbstractSlider::SliderAction action;
        int to;
    };
    // A page is 16: 250 + 16 = 266 stops at 255, and 5 - 16 = -11 stops at 0.
    const Case cases[] = {
        {100, QAbstractSlider::SliderSingleStepAdd, 101},
        {100, QAbstractSlider::SliderSingleStepSub, 99},
        {100, QAbstractSlider::SliderPageStepAdd, 116},
        {100, QAbstractSlider::SliderPageStepSub, 84},
        {250, QAbstractSlider::SliderPageStepAdd, 255},
        {5, QAbstractSlider::SliderPageStepSub, 0},
        {0, QAbstractSlider::SliderSingleStepSub, 0},
    };
    for (const Case& c : cases) {
        settings_.NoteGrayShade = int16_t(c.from);
        auto dialog = Open();
        // In the last row the value stays 0 and valueChanged is silent. The sample, -1 until first
        // shown, becomes 0 only through actionTriggered.
        Bar(dialog.get())->triggerAction(c.action);
        EXPECT_EQ(Bar(dialog.get())->value(), c.to) << c.from << " " << c.action;
        EXPECT_EQ(Edit(dialog.get(), C::ShadeNumber)->text(), QString::number(c.to));
        // Even an action that leaves the bar at its end shows the sample.
        EXPECT_EQ(dialog->SampleShade(), c.to);
        const QColor sample = Edit(dialog.get(), C::ShadeNumber)->palette().color(QPalette::Base);
        EXPECT_EQ(sample, QColor(c.to, c.to, c.to));
        Ok(*dialog);
        EXPECT_EQ(settings_.NoteGrayShade, c.to);
    }
}

TEST_F(PreferencesDialogTest, ATimerResolutionAbove127IsNotStored) {
    const struct {
        const char* typed;
        // Only the first four characters are read: "12345" becomes 1234, above 127, so the old 8
        // stays. "x" reads as 0, which is in range and is stored.
        int expected;
    } cases[] = {
        {"200", 8}, {"0", 0}, {"127", 127}, {"128", 8}, {"x", 0}, {"64ms", 64}, {"12345", 8},
    };
    for (const auto& c : cases) {
        settings_.TimerResolution = 8;
        auto dialog = Open();
        Type(dialog.get(), C::ResolutionField, c.typed);
        Ok(*dialog);
        EXPECT_EQ(settings_.TimerResolution, c.expected) << c.typed;
    }
}

TEST_F(PreferencesDialogTest, TheAutosaveIntervalTakesDigitsOnlyAndZeroTurnsItOff) {
    const struct {
        const char* typed;
        // The validator refuses letters and the minus sign, so "off" leaves the field empty and 60
        // stays, while "-5" becomes 5. "99999" fits the five digits but is cut to the upper limit.
        int expected;
    } cases[] = {
        {"30", 30}, {"0", 0}, {"", 60}, {"off", 60}, {"2m", 2}, {"99999", 32767}, {"-5", 5},
    };
    for (const auto& c : cases) {
        settings_.AutoSaveSeconds = 60;
        auto dialog = Open();
        Type(dialog.get(), C::AutoSaveField, c.typed);
        Ok(*dialog);
        EXPECT_EQ(settings_.AutoSaveSeconds, c.expected) << c.typed;
    }
}

// Through the program's own entry, on its settings and its device list.
class ShowPreferencesTest : public PreferencesDialogTest {
  protected:
    void SetUp() override { TheSettings() = Stored(); }
    // These tests change the program-wide settings, so defaults are put back for whatever runs
    // next.
    void TearDown() override { TheSettings() = Settings{}; }
};

TEST_F(ShowPreferencesTest, CancelAfterChangesLeavesEverySetting) {
    auto seen = std::make_shared<bool>(false);
    // Checked after the call, so the test cannot pass when no dialog came up.
    OnNextModal(
        [](QWidget* modal) {
            // What is entered here differs from Stored() in all seven settings, so a value that
            // slipped through Cancel would be noticed.
            TypeAndLeave(modal, C::ShadeNumber, "7");
            Choose(List(modal, C::DeviceList), "File");
            Choose(List(modal, C::DisplayList), "4 Bars");
            Click(modal, C::PersistentBox);
            Click(modal, C::AnimateBox);
            Type(modal, C::ResolutionField, "3");
            Type(modal, C::AutoSaveField, "5");
            Click(modal, ControlCancel);
        },
        seen);
    ShowPreferences(nullptr);
    EXPECT_TRUE(*seen);
    const Settings before = Stored();
    const Settings& now = TheSettings();
    EXPECT_EQ(now.NoteGrayShade, before.NoteGrayShade);
    EXPECT_EQ(now.MusicDevice, before.MusicDevice);
    EXPECT_EQ(now.DisplayType, before.DisplayType);
    EXPECT_EQ(now.PersistentNoteModifiers, before.PersistentNoteModifiers);
    EXPECT_EQ(now.AnimatePlayback, before.AnimatePlayback);
    EXPECT_EQ(now.TimerResolution, before.TimerResolution);
    EXPECT_EQ(now.AutoSaveSeconds, before.AutoSaveSeconds);
}

TEST_F(ShowPreferencesTest, OkChoosesAnInstalledDeviceByItsNumber) {
    TheSettings().MusicDevice = MidiMapperDevice;
    // Registered before the call, because ShowPreferences asks for the device names when it
    // starts.
    auto recorder = platform::RegisterRecordingDevice("Prefs Recorder");
    auto seen = std::make_shared<bool>(false);
    OnNextModal(
        [](QWidget* modal) {
            Choose(List(modal, C::DeviceList), "Prefs Recorder");
            Click(modal, ControlOk);
        },
        seen);
    ShowPreferences(nullptr);
    EXPECT_TRUE(*seen);
    // A number above 0 rules out a match with a result that is merely 0.
    ASSERT_GT(recorder->DeviceNumber(), 0);
    EXPECT_EQ(TheSettings().MusicDevice, recorder->DeviceNumber());
}

} // namespace
} // namespace orv
