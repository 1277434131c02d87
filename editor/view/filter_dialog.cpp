/*
 * Shows a song's filter flags as five check boxes and writes them back only when the dialog ends
 * with OK. The constructor reads the flags into the boxes, Apply packs the boxes into a new flag
 * word, and ShowFilterDialog runs both around exec on the program's song.
 */
#include "editor/view/filter_dialog.h"

#include <QCheckBox>
#include <QLabel>

#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/song_history.h"
#include "music/song_document.h"

namespace orv {

FilterDialog::FilterDialog(QWidget* parent, SongDocument& song)
    : CenteredDialog(parent, HelpContext), song_(song) {
    setWindowTitle(QStringLiteral("Filters"));
    SetSizeInUnits(150, 118);
    Place(new QLabel(QStringLiteral("Disable display and playback of:")), -1, 8, 6, 134, 10);
    // Listed in bit order: name i labels bit i, so Tempos is 0x02 and Lyrics is 0x10.
    const char* const names[BoxCount] = {"Volumes", "Tempos", "Instruments", "Controllers",
                                         "Lyrics"};
    for (int i = 0; i < BoxCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(names[i]));
        Place(box, FirstEditControl + i, 16, 20 + 14 * i, 80, 12);
        box->setChecked(song_.FilterFlags & (1u << i));
        boxes_[size_t(i)] = box;
    }
    AddButton(ControlOk, QStringLiteral("OK"), 104, 20, 40, 14, true);
    AddButton(ControlCancel, QStringLiteral("Cancel"), 104, 38, 40, 14);
    AddButton(ControlHelp, QStringLiteral("&Help"), 104, 56, 40, 14);
}

void FilterDialog::Apply() {
    // Starting from zero drops whatever bits the song held above the five boxes.
    uint16_t flags = 0;
    for (int i = 0; i < BoxCount; ++i) {
        if (boxes_[size_t(i)]->isChecked()) flags |= uint16_t(1u << i);
    }
    song_.FilterFlags = flags;
}

int ShowFilterDialog(QWidget* parent) {
    int result;
    // Compared once the dialog has closed, so OK with the boxes as they were adds no undo step.
    const uint16_t before = TheSong().FilterFlags;
    {
        FilterDialog dialog(parent ? parent : TheMainWindow(), TheSong());
        result = dialog.exec();
        if (result == ControlOk) dialog.Apply();
    }
    // Not kept in the file, yet a change that Undo takes back like the others.
    if (TheSong().FilterFlags != before) RecordSongChange();
    if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(-1);
    return result;
}

} // namespace orv
