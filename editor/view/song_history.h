// The edit history in the program: every change to the song becomes one step
// of the history, Undo and Redo move through them and show the bar of the
// change, and the Undo and Redo commands are grayed when they can do nothing.
//
// Changes are recorded where they are made and again after every command, key
// and click, so that none is missed: recording compares the song with the
// history's current state, and a record without a change takes no step.
#pragma once

#include <functional>

namespace orv {

class MainWindow;

// A change since the last record becomes one step (the song is then modified).
void RecordSongChange();

// A new history: the song as it stands is the only state. `saved` says whether
// it is also the state a file holds (not so for recovered music).
void StartNewHistory(bool saved = true);
// The song as it stands has just been saved.
void MarkSongSaved();

// Undo and Redo: the song as it was before the last step or after the step
// last undone, the score at the bar of the change. False when there was none.
bool UndoSongChange(MainWindow& main);
bool RedoSongChange(MainWindow& main);

// Shows the score, counter, lyrics and walk at `bar`, or at the last bar the
// music reaches when it is shorter; the scroll bar reaches its bars. For music
// that replaced the song's.
void ShowSongAt(MainWindow& main, int bar);

// Told when the song reaches a state that a file holds (a save, New, Open):
// music kept for recovery is no longer needed.
void SetSongSettledHook(std::function<void()> hook);

} // namespace orv
