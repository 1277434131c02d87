/*
 * Shows one track's setup for editing and writes it back after OK. The constructor copies the
 * stored values into text fields, and those fields are what counts: the bars, the instrument list
 * and the owner note are set from them or write into them. ShowTrackSetup runs the dialog and
 * calls Apply after ControlOk, so until then the song is untouched. Validate checks the channel
 * alone; Apply stores the other numbers as they read, limited to 16 bits.
 */
#include "editor/view/track_setup_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

#include "editor/field_number.h"
#include "editor/view/notes_window.h"
#include "editor/view/saved_record_change.h"
#include "music/song_document.h"
#include "music/song_tables.h"
#include "notation/view/parts_window.h"

namespace orv {
namespace {

constexpr int FocusWidth = 4; // a field is read from its first characters when left
constexpr int OkWidth = 10;   // ... and from more of them by OK
const char* const ClefNames[] = {"Grand", "Treble", "Bass", "Percussion", "Alto", "Tenor", "None"};

// Text that is not a number reads as 0, so letters in the channel field fail the 1 to 16 check in
// Validate.
int FieldValue(const QLineEdit* field, int width) {
    return ReadFieldNumber(field->text().toStdString(), width);
}

QLabel* RightAligned(const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A stored word holds 16 bits; a larger typed number keeps its sign and ends there.
int16_t Word(int value) {
    // Clamping comes before the cast because a bare cast would wrap: 40000 is stored as 32767, not
    // as -25536.
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

} // namespace

// The track is clamped first because it indexes trackConfig below. Each field must exist before
// AddBar is called for it, since the bar takes its starting place from the field's text.
TrackSetupDialog::TrackSetupDialog(QWidget* parent, SongDocument& song, int track)
    : CenteredDialog(parent, HelpContext), song_(song), track_(std::clamp(track, 0, 7)) {
    setWindowTitle(QStringLiteral("Track Setup"));
    SetSizeInUnits(172, 157);
    const TrackConfig& config = song_.trackConfig[size_t(track_)];

    auto* title = new QLabel(QStringLiteral("Track %1").arg(track_ + 1));
    title->setAlignment(Qt::AlignCenter);
    Place(title, TitleText, 33, 15, 105, 10);
    Place(RightAligned("Channel"), -1, 9, 35, 52, 9);
    // Channels are stored from 0 and shown from 1: a stored 4 appears as 5. Apply takes the 1 off
    // again.
    channel_ = new QLineEdit(QString::number(config.channel + 1));
    Place(channel_, ChannelField, 65, 33, 16, 13);
    owner_ = new QLabel;
    Place(owner_, OwnerNote, 89, 34, 77, 10);

    Place(RightAligned("Clef"), -1, 9, 50, 52, 9);
    clef_ = new QComboBox;
    for (const char* name : ClefNames)
        clef_->addItem(QString::fromLatin1(name));
    // A stored clef outside the seven names leaves the list blank instead of picking a wrong one.
    clef_->setCurrentIndex(config.Clef >= 0 && config.Clef < 7 ? config.Clef : -1);
    clef_->setEnabled(false); // shown, and stored back unchanged
    Place(clef_, ClefList, 65, 48, 49, 12);

    Place(RightAligned("Transpose"), -1, 9, 65, 52, 8);
    transpose_ = new QLineEdit(QString::number(config.transpose));
    Place(transpose_, TransposeField, 65, 63, 16, 13);
    transposeBar_ = AddBar(TransposeBar, 65, -12, 12, 4, transpose_);
    Place(RightAligned("Master Volume"), -1, 9, 80, 52, 8);
    volume_ = new QLineEdit(QString::number(config.volume));
    Place(volume_, VolumeField, 65, 78, 16, 13);
    volumeBar_ = AddBar(VolumeBar, 80, 0, 127, 16, volume_);
    Place(RightAligned("Stereo Position"), -1, 9, 95, 52, 8);
    pan_ = new QLineEdit(QString::number(config.pan));
    Place(pan_, PanField, 65, 93, 16, 13);
    panBar_ = AddBar(PanBar, 95, 0, 127, 16, pan_);

    Place(RightAligned("Instrument"), -1, 9, 110, 52, 8);
    program_ = new QLineEdit(QString::number(config.program));
    Place(program_, ProgramField, 65, 108, 16, 13);
    instruments_ = new QComboBox;
    int selected = -1;
    for (int k = 0; k < TableEntries; ++k) {
        if (!IsEntryUsed(song_.instruments.entry[size_t(k)])) continue;
        // count() before addItem is the position this entry is about to get. Unused entries are
        // skipped, so positions differ from table indexes: with entries 0 and 3 in use, entry 3
        // sits at position 1.
        if (InstrumentPatch(song_.instruments, k) == config.program)
            selected = instruments_->count();
        instruments_->addItem(QString::fromLatin1(InstrumentName(song_.instruments, k).c_str()));
    }
    instruments_->setCurrentIndex(selected);
    Place(instruments_, InstrumentList, 89, 109, 74, 12);

    AddButton(ControlOk, QStringLiteral("&OK"), 29, 132, 32, 14, true);
    AddButton(ControlCancel, QStringLiteral("&Cancel"), 69, 132, 32, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 109, 132, 33, 14);

    // Called only now because it enables or disables six controls that must all exist. The stored
    // channel is already 0-based, while the typed one below loses 1 first.
    ShowOwner(config.channel);
    connect(channel_, &QLineEdit::editingFinished, this,
            [this] { ShowOwner(FieldValue(channel_, FocusWidth) - 1); });
    connect(program_, &QLineEdit::editingFinished, this, &TrackSetupDialog::ProgramLeft);
    // textActivated is sent for a choice by the user, not for setCurrentIndex, so ProgramLeft can
    // move the list without the list writing back into the program field.
    connect(instruments_, &QComboBox::textActivated, this, &TrackSetupDialog::InstrumentChosen);
}

// The bar follows its field when the field is left (the field keeps what was
// typed, the bar stops at its ends). After any action on the bar the field
// shows the bar's place, also when the bar stayed at an end: the field may
// still hold a number the bar refused.
QScrollBar* TrackSetupDialog::AddBar(int id, int y, int low, int high, int step, QLineEdit* field) {
    auto* bar = new QScrollBar(Qt::Horizontal);
    bar->setRange(low, high);
    bar->setSingleStep(1);
    bar->setPageStep(step);
    // The place is set before the signals are connected. A stored volume of 200 puts the bar at
    // 127 while the field goes on showing 200.
    bar->setValue(FieldValue(field, FocusWidth));
    Place(bar, id, 89, y, 74, 9);
    const auto show = [field](int value) { field->setText(QString::number(value)); };
    connect(bar, &QScrollBar::valueChanged, field, show);
    // An action comes before the value moves; the position is already where it goes.
    connect(bar, &QScrollBar::actionTriggered, field, [bar, show] { show(bar->sliderPosition()); });
    // Pressing the thumb without moving it sends neither a value change nor an action, so it needs
    // its own connection: a typed -30 turns into -12 here.
    connect(bar, &QScrollBar::sliderPressed, field, [bar, show] { show(bar->value()); });
    bar->installEventFilter(this);
    connect(field, &QLineEdit::editingFinished, bar, [bar, field] {
        // Without the blocker, moving the bar would send valueChanged and overwrite the typed
        // number with the bar's limit, such as 200 with 127.
        const QSignalBlocker quiet(bar);
        bar->setValue(FieldValue(field, FocusWidth));
    });
    return bar;
}

// The bar's own menu (its Scroll here sets the value without an action).
bool TrackSetupDialog::eventFilter(QObject* watched, QEvent* event) {
    // The field is brought in line as soon as the menu is asked for, so it already agrees with the
    // bar if the chosen entry moves nothing. The event then goes on to the base class.
    if (event->type() == QEvent::ContextMenu) {
        for (auto [bar, field] : {std::pair{transposeBar_, transpose_},
                                  std::pair{volumeBar_, volume_}, std::pair{panBar_, pan_}})
            if (watched == bar) field->setText(QString::number(bar->value()));
    }
    return CenteredDialog::eventFilter(watched, event);
}

// The lowest track on the channel sets it up; the stored channels count,
// not the one being typed here.
void TrackSetupDialog::ShowOwner(int channel) {
    // When no track stores the channel, the search ends at TrackCount, which also counts as owning
    // it. With indexes 1 and 2 both storing 4, index 2 finds 1 and the note says track 2.
    int lowest = 0;
    while (lowest < TrackCount && song_.trackConfig[size_t(lowest)].channel != channel)
        ++lowest;
    const bool ownsChannel = lowest >= track_;
    owner_->setText(ownsChannel ? QString(40, QChar(' '))
                                : QStringLiteral("(set up in track %1)").arg(lowest + 1));
    // Channel and transpose are not in this list and stay editable on each track. Disabled fields
    // keep their text, and Apply stores it all the same.
    for (QWidget* control : std::initializer_list<QWidget*>{program_, instruments_, volume_,
                                                            volumeBar_, pan_, panBar_})
        control->setEnabled(ownsChannel);
}

void TrackSetupDialog::ProgramLeft() {
    // This keeps the number as typed even after a refusal: for 200 the field is set to 0, but the
    // search below still looks for 200.
    const int number = FieldValue(program_, FocusWidth);
    if (number < 0 || number > 127) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"),
                        QStringLiteral("Instrument number is invalid (must be 0 to 127)"),
                        QMessageBox::Ok, this);
        box.exec();
        program_->setText(QStringLiteral("0"));
    }
    // Counts used entries only, to match the positions the constructor gave them. No match leaves
    // -1, which clears the selection.
    int place = -1, used = 0;
    for (int k = 0; k < TableEntries && place < 0; ++k) {
        if (!IsEntryUsed(song_.instruments.entry[size_t(k)])) continue;
        if (InstrumentPatch(song_.instruments, k) == number) place = used;
        ++used;
    }
    instruments_->setCurrentIndex(place);
}

// Searches by name because a list position is not a table index. setText does not send
// editingFinished, so ProgramLeft does not run in turn.
void TrackSetupDialog::InstrumentChosen(const QString& name) {
    for (int k = 0; k < TableEntries; ++k) {
        if (QString::fromLatin1(InstrumentName(song_.instruments, k).c_str()) == name) {
            program_->setText(QString::number(InstrumentPatch(song_.instruments, k)));
            return;
        }
    }
}

bool TrackSetupDialog::Validate() {
    // Reads with the same width as Apply, so the number checked is the number stored.
    const int channel = FieldValue(channel_, OkWidth);
    if (channel >= 1 && channel <= 16) return true;
    // Everything else in the program takes a channel for a status byte's low nibble.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"),
                    QStringLiteral("The channel must be a number from 1 to 16."), QMessageBox::Ok,
                    this);
    box.exec();
    // Focus and selection let the next keystroke replace the refused text.
    channel_->setFocus();
    channel_->selectAll();
    return false;
}

void TrackSetupDialog::Apply() {
    TrackConfig& config = song_.trackConfig[size_t(track_)];
    // Relies on Validate having accepted 1 to 16, which gives 0 to 15 here. Clef is not written,
    // so the stored one survives.
    config.channel = Word(FieldValue(channel_, OkWidth) - 1);
    config.program = Word(FieldValue(program_, OkWidth));
    config.volume = Word(FieldValue(volume_, OkWidth));
    config.pan = Word(FieldValue(pan_, OkWidth));
    config.transpose = Word(FieldValue(transpose_, OkWidth));
}

void ShowTrackSetup(QWidget* owner, int track) {
    if (track < 0 || track >= TrackCount) return;
    SongDocument& song = TheSong();
    {
        // Made before the dialog so that it covers the whole edit; the inner block ends its life
        // before the windows below are redrawn.
        SavedRecordChange change(song, song.trackConfig[size_t(track)]);
        TrackSetupDialog dialog(owner, song, track);
        if (dialog.exec() != ControlOk) return;
        dialog.Apply();
    }
    if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(-1);
    if (PartsWindow* parts = ThePartsWindow()) parts->update();
}

} // namespace orv
