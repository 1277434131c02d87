// The song's edit history: Undo takes the song back one change at a time and
// Redo forward again; a new change drops the changes that were undone. Each
// state is a whole snapshot of the song. The oldest states are dropped when
// the history would hold more than its budget of memory: 32 MiB keeps more
// than 600 states of a song whose buffer, lyrics and annotation are all full.
//
// The history learns of changes by comparing: Record takes a step whenever the
// song differs from the state it holds as current, so a caller may record after
// every command without knowing whether it changed anything. Undo, Redo and
// MarkSaved record a change not yet recorded first.
//
// It also knows the state last saved, so the song's Modified flag follows it:
// back at the saved state the song is unmodified, anywhere else modified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "history/song_snapshot.h"

namespace orv {

struct SongDocument;

class EditHistory {
  public:
    static constexpr size_t DefaultBudget = size_t(32) << 20;

    explicit EditHistory(size_t budgetBytes = DefaultBudget);

    // Forgets every step: the song as it stands is the only state, and the
    // saved one (a new song, a song just opened) unless `saved` is false
    // (music recovered after a crash, which no file holds).
    void Reset(const SongDocument& song, bool saved = true);

    // A step when the song differs from the current state; its bar is the
    // bar the walk stands at (the first bar shown). The undone states are
    // dropped and the song is marked modified. True when a step was taken.
    bool Record(SongDocument& song);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoSteps() const { return undo_.size(); }
    size_t RedoSteps() const { return redo_.size(); }

    // Puts the song back as it was before the last step (after the step last
    // undone) and returns the bar of that step; nothing when there is none.
    std::optional<int> Undo(SongDocument& song);
    std::optional<int> Redo(SongDocument& song);

    // The song as it stands was saved: this state is the unmodified one.
    void MarkSaved(SongDocument& song);
    // Whether the current state is the one last saved (or reset to).
    bool AtSavedState() const { return current_.id == savedId_; }

    // The memory the states hold now.
    size_t BytesHeld() const { return bytes_; }
    size_t Budget() const { return budget_; }

  private:
    struct State {
        SongSnapshot song;
        uint64_t id = 0;
        int bar = 0; // the bar of the step between this state and the current one
    };

    std::optional<int> Move(SongDocument& song, std::deque<State>& from, std::deque<State>& to);
    void DropRedo();
    void KeepWithinBudget();
    void ShowModified(SongDocument& song) const;

    size_t budget_;
    size_t bytes_ = 0;
    uint64_t nextId_ = 1;
    uint64_t savedId_ = 0;
    State current_;
    std::deque<State> undo_; // oldest first
    std::deque<State> redo_; // the next Redo last
};

} // namespace orv

namespace orv {
// The history of the program's one song.
EditHistory& TheEditHistory();
} // namespace orv
