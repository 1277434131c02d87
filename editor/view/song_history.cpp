/*
 * Ties the edit history to the program's song, the Undo and Redo menu actions and the score
 * window. Recording, resetting, saving, undoing and redoing act on the history first and then
 * enable the two actions from its new state.
 */
#include "editor/view/song_history.h"

#include <QAction>
#include <algorithm>

#include "editor/view/command_ids.h"
#include "editor/view/command_menus.h"
#include "editor/view/main_window.h"
#include "editor/view/notes_window.h"
#include "history/edit_history.h"
#include "music/song_document.h"
#include "music/track_walker.h"

namespace orv {
namespace {

// May be empty, in which case settling does nothing; setting a new hook replaces the old one.
std::function<void()> songSettled;

void ShowHistoryState() {
    MainWindow* main = TheMainWindow();
    if (!main) return;
    const EditHistory& history = TheEditHistory();
    if (QAction* undo = main->Menus().Action(CmdUndo)) undo->setEnabled(history.CanUndo());
    if (QAction* redo = main->Menus().Action(CmdRedo)) redo->setEnabled(history.CanRedo());
}

void Settled() {
    if (songSettled) songSettled();
}

} // namespace

void RecordSongChange() {
    TheEditHistory().Record(TheSong());
    ShowHistoryState();
}

// With `saved` false the song starts out modified and the hook is not called.
void StartNewHistory(bool saved) {
    TheEditHistory().Reset(TheSong(), saved);
    TheSong().store.Modified = !saved;
    ShowHistoryState();
    if (saved) Settled();
}

void MarkSongSaved() {
    TheEditHistory().MarkSaved(TheSong());
    ShowHistoryState();
    Settled();
}

// A negative bar is taken as 0, since -1 cast to uint16_t would become 65535.
void ShowSongAt(MainWindow& main, int bar) {
    SongDocument& song = TheSong();
    // The walk is found again at that bar, or at the last bar the music still
    // reaches, as after any replacement of the music.
    song.store.CurrentBar = static_cast<uint16_t>(std::max(bar, 0));
    if (NotesWindow* notes = main.Notes()) {
        notes->ShowReplacedMusic();
        notes->SetBarRange(CountBars(song));
    } else {
        GoToBar(song, 0);
    }
}

bool UndoSongChange(MainWindow& main) {
    // An empty result means no step was undone, so the score is left as it is and false is
    // returned.
    const std::optional<int> bar = TheEditHistory().Undo(TheSong());
    if (bar) ShowSongAt(main, *bar);
    ShowHistoryState();
    return bar.has_value();
}

bool RedoSongChange(MainWindow& main) {
    const std::optional<int> bar = TheEditHistory().Redo(TheSong());
    if (bar) ShowSongAt(main, *bar);
    ShowHistoryState();
    return bar.has_value();
}

void SetSongSettledHook(std::function<void()> hook) {
    songSettled = std::move(hook);
}

} // namespace orv
