/*
 * Keeps song snapshots for undo and redo: the present state stands apart in current_, older ones
 * in undo_ and undone ones in redo_, the nearest at the back of each. Undo, Redo and MarkSaved
 * first call Record, so an unrecorded change becomes a step of its own. bytes_ counts all three
 * places and must follow each state added or dropped.
 */
#include "history/edit_history.h"

#include "music/song_document.h"
#include "music/track_walker.h"

namespace orv {

EditHistory::EditHistory(size_t budgetBytes) : budget_(budgetBytes) {}

void EditHistory::Reset(const SongDocument& song, bool saved) {
    undo_.clear();
    redo_.clear();
    current_ = State{TakeSnapshot(song), nextId_++, 0};
    savedId_ = saved ? current_.id : 0;
    bytes_ = current_.song.Bytes();
}

bool EditHistory::Record(SongDocument& song) {
    // An unchanged song must not reach DropRedo, or a Redo right after Undo would find nothing to
    // redo.
    if (SameSong(current_.song, song)) return false;
    DropRedo();
    current_.bar = CurrentBarOf(song);
    undo_.push_back(std::move(current_));
    current_ = State{TakeSnapshot(song), nextId_++, 0};
    bytes_ += current_.song.Bytes();
    KeepWithinBudget();
    ShowModified(song);
    return true;
}

std::optional<int> EditHistory::Undo(SongDocument& song) {
    Record(song);
    return Move(song, undo_, redo_);
}

std::optional<int> EditHistory::Redo(SongDocument& song) {
    Record(song);
    return Move(song, redo_, undo_);
}

// The state at the back of `from` becomes current; the current one goes to the
// back of `to` with the bar of the step between them.
std::optional<int> EditHistory::Move(SongDocument& song, std::deque<State>& from,
                                     std::deque<State>& to) {
    // Restoring comes first, so a failure leaves both stacks and current_ as they were.
    if (from.empty() || !RestoreSnapshot(from.back().song, song)) return std::nullopt;
    const int bar = from.back().bar;
    current_.bar = bar;
    to.push_back(std::move(current_));
    current_ = std::move(from.back());
    from.pop_back();
    ShowModified(song);
    return bar;
}

void EditHistory::MarkSaved(SongDocument& song) {
    Record(song);
    savedId_ = current_.id;
    ShowModified(song);
}

void EditHistory::DropRedo() {
    for (const State& s : redo_)
        bytes_ -= s.song.Bytes();
    redo_.clear();
}

void EditHistory::KeepWithinBudget() {
    // With a budget of 100 and three states of 40, 120 drops to 80; current_ and redo_ stay even
    // when over budget.
    while (bytes_ > budget_ && !undo_.empty()) {
        bytes_ -= undo_.front().song.Bytes();
        undo_.pop_front();
    }
}

void EditHistory::ShowModified(SongDocument& song) const {
    song.store.Modified = !AtSavedState();
}

} // namespace orv

namespace orv {
EditHistory& TheEditHistory() {
    static EditHistory history;
    return history;
}
} // namespace orv
