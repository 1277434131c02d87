// The Edit menu: Undo and Redo, the clipboard of marked blocks (Copy, Cut, and Paste
// and Delete from the score's right-button menu), and the song's dialogs.
#include "editor/view/annotation_dialog.h"
#include "editor/view/command_ids.h"
#include "editor/view/commands.h"
#include "editor/view/filter_dialog.h"
#include "editor/view/lyrics_dialog.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "editor/view/signatures_dialog.h"
#include "editor/view/song_history.h"
#include "music/song_document.h"
#include "music/store_blocks.h"
#include "notation/page_layout.h"
#include "notation/view/parts_window.h"
#include "playback/view/tape_window.h"

namespace orv {
namespace {

void ShowError(MainWindow& main, const char* text) {
    AskUser(&main, QMessageBox::Warning, "Error", text);
}

// The selected track, or -1 after telling the user that one is needed.
int TrackFor(MainWindow& main, const char* refusal) {
    const int track = main.Parts() ? main.Parts()->SelectedTrack() : -1;
    if (track < 0) ShowError(main, refusal);
    return track;
}

void RepaintScore(MainWindow& main) {
    if (NotesWindow* notes = main.Notes()) notes->ShowBar(-1);
}

void CopyOrCut(MainWindow& main, bool cut) {
    const int track = TrackFor(main, cut ? "Please select a track before cutting."
                                         : "Please select a track before copying.");
    if (track < 0) return;
    MusicStore& store = TheSong().store;
    if (!(cut ? CutBlock(store, track) : CopyBlock(store, track)))
        ShowError(main, "Not enough memory to copy music!");
    if (cut) RepaintScore(main);
}

void Paste(MainWindow& main) {
    const int track = TrackFor(main, "Please select a track before pasting.");
    NotesWindow* notes = main.Notes();
    if (track < 0 || !notes) return;
    // x is all the insertion point needs.
    const int index = notes->Layout().InsertionOffsetAt(notes->PointerInScore().x());
    if (index < 0) {
        ShowError(main, "No insertion point found; position cursor next to a note and press "
                        "Ctrl+V or press the right mouse button.");
        return;
    }
    PasteBlock(TheSong().store, track, static_cast<uint16_t>(index));
    RepaintScore(main);
}

} // namespace

bool RunEditCommand(MainWindow& main, int id) {
    switch (id) {
    case CmdUndo:
        UndoSongChange(main);
        return true;
    case CmdRedo:
        RedoSongChange(main);
        return true;
    case CmdCopy:
        CopyOrCut(main, false);
        return true;
    case CmdCut:
        CopyOrCut(main, true);
        return true;
    case CmdPaste:
        Paste(main);
        return true;
    case CmdDelete:
        // The delete takes the undo copy itself, and only when there is an event
        // to delete, so a miss keeps the undo of the last change.
        if (main.Notes()) main.Notes()->DeleteAtMouse();
        return true;
    case CmdAnnotation:
        ShowAnnotationDialog(&main);
        return true;
    case CmdLyrics:
        ShowLyricsDialog(&main);
        return true;
    case CmdGoto:
        if (main.Tape()) main.Tape()->MoveToBar(-1);
        return true;
    case CmdFilter:
        ShowFilterDialog(&main);
        return true;
    case CmdSignatures:
        RunSignaturesCommand(&main);
        return true;
    }
    return false;
}

} // namespace orv
