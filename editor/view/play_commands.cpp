// The Play menu: Play and Stop through the tape window, the song's tempo and
// transposition, and All Notes Off.
#include <QAction>

#include "editor/view/command_ids.h"
#include "editor/view/commands.h"
#include "editor/view/main_window.h"
#include "editor/view/song_history.h"
#include "editor/view/tempo_dialog.h"
#include "editor/view/transpose_dialog.h"
#include "music/song_document.h"
#include "playback/view/all_off_dialog.h"
#include "playback/view/tape_window.h"

namespace orv {
namespace {

void AskSongTempo(MainWindow& main) {
    SongDocument& song = TheSong();
    TempoDialog dialog(&main, TempoDialogKind::SongTempo, song.SongTempo);
    if (dialog.exec() != ControlOk || dialog.Value() == song.SongTempo) return;
    song.SongTempo = static_cast<int16_t>(dialog.Value());
    // The file keeps the tempo: a new one marks the song modified.
    song.store.Modified = true;
    RecordSongChange();
}

void AskTranspose(MainWindow& main) {
    SongDocument& song = TheSong();
    TransposeDialog dialog(&main, song.GlobalTranspose);
    dialog.exec();
    song.GlobalTranspose = static_cast<int16_t>(dialog.Value());
    main.ShowTransposeMark();
}

} // namespace

bool RunPlayCommand(MainWindow& main, int id) {
    TapeWindow* tape = main.Tape();
    switch (id) {
    case CmdPlay:
        if (tape) tape->StartPlay();
        return true;
    case CmdStop:
        if (tape) tape->PausePlay();
        return true;
    case CmdTempo:
        AskSongTempo(main);
        return true;
    case CmdTranspose:
        AskTranspose(main);
        return true;
    case CmdAllNotesOff:
        RunAllNotesOff(&main);
        return true;
    }
    return false;
}

} // namespace orv
