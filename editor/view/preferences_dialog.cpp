#include "editor/view/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "editor/field_number.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "music/parse_decimal.h"
#include "platform/services/midi_output.h"

namespace orv {
namespace {

constexpr int ReadWidth = 4; // both number fields are read from their first characters
constexpr int MaxShade = 255;
constexpr int MaxResolution = 127;
const char* const DisplayNames[DisplayTypeCount] = {"Compact", "2 Bars", "3 Bars", "4 Bars"};

QCheckBox* TextOnTheLeft(const char* text, bool checked) {
    auto* box = new QCheckBox(QString::fromLatin1(text));
    box->setLayoutDirection(Qt::RightToLeft);
    box->setChecked(checked);
    return box;
}

} // namespace

PreferencesDialog::PreferencesDialog(QWidget* parent, const Settings& settings,
                                     const DeviceNames& devices)
    : CenteredDialog(parent, HelpContext) {
    setWindowTitle(QStringLiteral("Preferences"));
    // One row taller than the other settings need, for the autosave interval.
    SetSizeInUnits(175, 160);

    Place(new QLabel(QStringLiteral("Note gray shade:")), -1, 16, 20, 61, 8);
    shadeNumber_ = new QLineEdit(QString::number(settings.NoteGrayShade));
    shadeNumber_->setAutoFillBackground(true);
    Place(shadeNumber_, ShadeNumber, 80, 18, 16, 12);
    shadeBar_ = new QScrollBar(Qt::Horizontal);
    shadeBar_->setRange(0, MaxShade);
    shadeBar_->setSingleStep(1);
    shadeBar_->setPageStep(16);
    shadeBar_->setTracking(false); // the shade changes when the thumb is let go
    shadeBar_->setValue(settings.NoteGrayShade);
    Place(shadeBar_, ShadeBar, 100, 19, 61, 10);

    Place(new QLabel(QStringLiteral("Music Device:")), -1, 16, 35, 61, 8);
    devices_ = new QComboBox;
    // Each entry carries its device number, so a device left out for want of a
    // name does not shift the numbers of the devices after it.
    devices_->addItem(QStringLiteral("File"), int(FileDevice));
    devices_->addItem(QStringLiteral("MIDI Mapper"), int(MidiMapperDevice));
    for (size_t device = 0; device < devices.size(); ++device) {
        if (!devices[device].empty())
            devices_->addItem(QString::fromStdString(devices[device]), int(device));
    }
    if (devices.empty()) devices_->addItem(QStringLiteral("(none)"), 0);
    devices_->setCurrentIndex(devices_->findData(int(settings.MusicDevice)));
    Place(devices_, DeviceList, 80, 33, 81, 12);

    Place(new QLabel(QStringLiteral("Note Display:")), -1, 16, 50, 56, 8);
    display_ = new QComboBox;
    for (const char* name : DisplayNames)
        display_->addItem(QString::fromLatin1(name));
    const bool knownDisplay = settings.DisplayType >= 0 && settings.DisplayType < DisplayTypeCount;
    display_->setCurrentIndex(knownDisplay ? settings.DisplayType : -1);
    Place(display_, DisplayList, 80, 48, 81, 12);

    persistent_ = TextOnTheLeft("Persistent Note Modifiers:", settings.PersistentNoteModifiers);
    Place(persistent_, PersistentBox, 16, 65, 103, 10);
    animate_ = TextOnTheLeft("Animate Playback:", settings.AnimatePlayback);
    Place(animate_, AnimateBox, 16, 80, 103, 10);

    Place(new QLabel(QStringLiteral("Timer Resolution:")), -1, 16, 95, 77, 8);
    resolution_ = new QLineEdit(QString::number(settings.TimerResolution));
    resolution_->setAlignment(Qt::AlignCenter);
    Place(resolution_, ResolutionField, 112, 93, 16, 12);

    Place(new QLabel(QStringLiteral("Autosave every")), -1, 16, 110, 56, 8);
    autoSave_ = new QLineEdit(QString::number(settings.AutoSaveSeconds));
    autoSave_->setAlignment(Qt::AlignCenter);
    // Digits only: a slip of the keyboard must not turn the autosave off.
    autoSave_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,5}")), autoSave_));
    Place(autoSave_, AutoSaveField, 74, 108, 24, 12);
    Place(new QLabel(QStringLiteral("seconds")), -1, 102, 110, 40, 8);

    AddButton(ControlOk, QStringLiteral("&OK"), 36, 134, 24, 14, true);
    AddButton(ControlCancel, QStringLiteral("&Cancel"), 68, 134, 31, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 108, 134, 31, 14);

    connect(shadeNumber_, &QLineEdit::editingFinished, this, &PreferencesDialog::ShadeNumberLeft);
    connect(shadeBar_, &QScrollBar::actionTriggered, this, &PreferencesDialog::ShadeBarAction);
    connect(shadeBar_, &QScrollBar::valueChanged, this, [this](int value) {
        shadeNumber_->setText(QString::number(value));
        ShowSample(value);
    });
}

// The bar follows a typed shade and stops at its ends; the field keeps what
// was typed until the bar moves again.
void PreferencesDialog::ShadeNumberLeft() {
    const QSignalBlocker quiet(shadeBar_);
    shadeBar_->setValue(ReadFieldNumber(shadeNumber_->text().toStdString(), ReadWidth));
    ShowSample(shadeBar_->value());
}

// Every action of the bar shows the sample, even one that leaves it at an end.
// By now the bar has already limited its new position to 0..255.
void PreferencesDialog::ShadeBarAction(int action) {
    if (action == QAbstractSlider::SliderMove) return; // shown when the thumb is let go
    ShowSample(shadeBar_->sliderPosition());
}

// The sample fills the shade number field, its number drawn in a colour that
// stays readable on it.
void PreferencesDialog::ShowSample(int shade) {
    if (shade < 0 || shade > MaxShade) return;
    sampleShade_ = shade;
    QPalette palette = shadeNumber_->palette();
    palette.setColor(QPalette::Base, QColor(shade, shade, shade));
    palette.setColor(QPalette::Text, shade < 128 ? Qt::white : Qt::black);
    shadeNumber_->setPalette(palette);
}

void PreferencesDialog::Apply(Settings& settings) const {
    // The bar, not the field: a typed shade out of range has stopped it at an end.
    settings.NoteGrayShade = int16_t(shadeBar_->value());
    // No entry is chosen when the stored device is no longer listed; it stays.
    if (devices_->currentIndex() >= 0)
        settings.MusicDevice = int16_t(devices_->currentData().toInt());
    if (display_->currentIndex() >= 0) settings.DisplayType = int16_t(display_->currentIndex());
    settings.PersistentNoteModifiers = persistent_->isChecked();
    settings.AnimatePlayback = animate_->isChecked();
    const QByteArray typed = resolution_->text().toLatin1().left(ReadWidth);
    const int resolution = ParseDecimal(std::string_view(typed.constData(), size_t(typed.size())));
    if (resolution >= 0 && resolution <= MaxResolution)
        settings.TimerResolution = uint16_t(resolution);
    // 0 turns the autosave off; an empty field keeps the interval.
    bool number = false;
    const int seconds = autoSave_->text().toInt(&number);
    if (number) settings.AutoSaveSeconds = std::min(seconds, MaxAutoSaveSeconds);
}

void ShowPreferences(QWidget* owner) {
    DeviceNames devices;
    const int count = platform::MidiOutputCount();
    for (int device = 0; device < count; ++device)
        devices.push_back(platform::MidiOutputName(device));
    {
        PreferencesDialog dialog(owner ? owner : TheMainWindow(), TheSettings(), devices);
        if (dialog.exec() != ControlOk) return;
        dialog.Apply(TheSettings());
    }
    if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(-1);
}

} // namespace orv
