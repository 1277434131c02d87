// Dialogs that change a record the music file keeps (tables, velocities,
// lyrics, annotation) mark the song modified when OK changed it, so that
// closing or opening another song asks before the change is lost, and the
// change becomes a step of the edit history.
#pragma once

#include <cstring>
#include <string>

#include "editor/view/song_history.h"
#include "music/song_document.h"

namespace orv {

template <typename Record> class SavedRecordChange {
  public:
    SavedRecordChange(SongDocument& song, const Record& record)
        : song_(song), record_(record), before_(record) {}
    // Marks the song modified when the record's bytes differ from before.
    ~SavedRecordChange() {
        if (std::memcmp(&before_, &record_, sizeof(Record)) == 0) return;
        song_.store.Modified = true;
        RecordSongChange();
    }

  private:
    SongDocument& song_;
    const Record& record_;
    Record before_;
};

// The same for a NUL-terminated text.
class SavedTextChange {
  public:
    SavedTextChange(SongDocument& song, const char* text)
        : song_(song), text_(text), before_(text) {}
    ~SavedTextChange() {
        if (before_ == text_) return;
        song_.store.Modified = true;
        RecordSongChange();
    }

  private:
    SongDocument& song_;
    const char* text_;
    std::string before_;
};

} // namespace orv
