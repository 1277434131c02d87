/*
 * Checks that replacing a song either succeeds as a whole or has no effect. Both tests start from
 * the song MakeEditedSong builds and compare Snapshots, plain byte copies of its music, undo
 * buffer, header, records and texts. The failure test feeds ReplaceSong readers that return false
 * and expects an equal Snapshot. The success test loads the same bytes directly into a twin song
 * and uses that as the expected result, apart from the undo copy, the held block and the lyrics,
 * which have expectations of their own.
 */
#include "music/song_replacement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "music/lyrics.h"
#include "music/song_document.h"
#include "music/song_file.h"
#include "music/store_blocks.h"
#include "tests/support/song_builder.h"

namespace orv {
namespace {

using test::AppendEvent;
using test::Note;
using Bytes = std::vector<uint8_t>;

// Everything a reader could change, and the undo state it must not.
struct Snapshot {
    // music stops at MusicEnd, while undo takes the whole BufferSize, so a change anywhere in the
    // undo buffer shows. lyrics and annotation stop before their first NUL.
    Bytes music, undo, header, records, lyrics, annotation;
    bool modified, undoAvailable;
    uint16_t holdingSize;

    explicit Snapshot(const SongDocument& s)
        : music(s.store.Buffer.get(), s.store.Buffer.get() + s.store.MusicEnd()),
          undo(s.store.UndoBuffer.get(), s.store.UndoBuffer.get() + BufferSize),
          header(s.header.bytes.begin(), s.header.bytes.end()),
          lyrics(s.lyrics.text.get(), s.lyrics.text.get() + std::strlen(s.lyrics.text.get())),
          annotation(s.store.AnnotationText,
                     s.store.AnnotationText + std::strlen(s.store.AnnotationText)),
          modified(s.store.Modified), undoAvailable(s.store.UndoAvailable),
          holdingSize(s.store.HoldingSize) {
        // Appends raw bytes without separators. Two Snapshots stay comparable because the records
        // have fixed sizes and are added in the same order.
        auto add = [this](const void* p, size_t n) {
            auto* b = static_cast<const uint8_t*>(p);
            records.insert(records.end(), b, b + n);
        };
        add(s.trackConfig.data(), sizeof s.trackConfig);
        add(&s.velocities, sizeof s.velocities);
        add(&s.SongTempo, sizeof s.SongTempo);
        add(&s.GlobalTranspose, sizeof s.GlobalTranspose);
        add(&s.instruments, sizeof s.instruments);
        add(&s.controllers, sizeof s.controllers);
        add(&s.FilterFlags, sizeof s.FilterFlags);
    }
    bool operator==(const Snapshot&) const = default;
};

// A song in the middle of editing: music, records, lyrics, an undo copy,
// a held block, unsaved.
void MakeEditedSong(SongDocument& song) {
    AppendEvent(song, 0, Note(test::Quarter), 20);
    AppendEvent(song, 1, Note(test::Half), 30);
    song.SongTempo = 84;
    song.GlobalTranspose = 3;
    song.trackConfig[8].volume = 55;
    std::strcpy(song.controllers.entry[2].name, "Chorus");
    std::strcpy(song.store.AnnotationText, "old notes");
    ReplaceLyricsFrom(song.lyrics, 0, "la di");
    // The block is set directly: MarkBlockAt would cancel one that starts and ends on the same
    // event. The end is inclusive, so CopyBlock holds 0 - 0 + 2 = 2 bytes, one event.
    song.store.BlockStart = 0;
    song.store.BlockEnd = 0;
    ASSERT_TRUE(CopyBlock(song.store, 0));
    // The undo copy is taken before the insertion, so it differs from the current music. If the
    // two were equal, an undo buffer overwritten with the current music would go unnoticed.
    ASSERT_TRUE(song.store.SaveUndo());
    ASSERT_TRUE(song.store.InsertEvent(0, 2, Note(test::Eighth), 21));
    // ASSERT_TRUE returns without a value when it fails, so this helper must stay void.
    ASSERT_TRUE(song.store.Modified);
}

TEST(SongReplacementTest, AFailedReadLeavesTheSongExactlyAsItWas) {
    auto song = std::make_unique<SongDocument>();
    MakeEditedSong(*song);
    const Snapshot before(*song);
    auto file = std::make_unique<SongDocument>();
    AppendEvent(*file, 0, Note(test::Whole), 10);
    const Bytes good = SongBytes(*file);
    const std::string text =
        "not a song at all, but long enough to fill a header. " + std::string(400, 'x');
    // The inputs fail at different depths: wrong content of 453 bytes, a header alone, music that
    // lacks just its last byte, and no bytes at all.
    const Bytes inputs[] = {
        Bytes(text.begin(), text.end()),
        Bytes(good.begin(), good.begin() + SongHeader::Size), // header, no music
        Bytes(good.begin(), good.begin() + SongHeader::Size + file->store.MusicEnd() - 1),
        Bytes(),
    };
    for (const Bytes& bytes : inputs) {
        // Shows that the false result came from the reader and not from a refusal before it was
        // called.
        bool readerRan = false;
        EXPECT_FALSE(ReplaceSong(*song, [&](SongDocument& into) {
            readerRan = true;
            return LoadSongBytes(into, bytes.data(), bytes.size());
        })) << bytes.size();
        EXPECT_TRUE(readerRan);
        EXPECT_TRUE(Snapshot(*song) == before) << bytes.size();
    }
    // Here the failure comes from a path that cannot be opened, not from bad bytes.
    EXPECT_FALSE(ReplaceSongFromFile(*song, "/no/such/song.orv"));
    EXPECT_TRUE(Snapshot(*song) == before);
}

// Replacing gives the song a load in place would give, keeps the undo copy
// and drops the held block with the old music.
TEST(SongReplacementTest, ASuccessfulReadGivesWhatALoadInPlaceGives) {
    auto file = std::make_unique<SongDocument>();
    AppendEvent(*file, 0, Note(test::Whole), 10);
    AppendEvent(*file, 3, Note(test::Half), 12);
    file->SongTempo = 132;
    std::strcpy(file->store.AnnotationText, "new notes");
    Bytes bytes = SongBytes(*file);
    // Without its TEXT and CTRL chunks the lyrics stay empty and the
    // controllers stay those of the song in hand.
    const size_t ctrl = bytes.size() - 6 - 1 - 6 - 272 - 6 - 512;
    // CTRL has to start 803 bytes before the end. If the layout changes, the test stops here
    // instead of cutting the file at some other place.
    ASSERT_EQ(std::memcmp(bytes.data() + ctrl, "CTRL", 4), 0);
    bytes.resize(ctrl);

    auto song = std::make_unique<SongDocument>();
    MakeEditedSong(*song);
    const Snapshot edited(*song);
    // The twin gets the same edits because the shortened file carries no controllers: "Chorus"
    // must already be there for the records to match.
    auto inPlace = std::make_unique<SongDocument>();
    MakeEditedSong(*inPlace);
    ClearLyrics(inPlace->lyrics);
    ASSERT_TRUE(LoadSongBytes(*inPlace, bytes.data(), bytes.size()));

    ASSERT_TRUE(ReplaceSong(*song, [&](SongDocument& into) {
        return LoadSongBytes(into, bytes.data(), bytes.size());
    }));
    // The fields are compared one by one, since undo is expected from the edited song and not from
    // the twin.
    const Snapshot after(*song), expected(*inPlace);
    EXPECT_EQ(after.music, expected.music);
    EXPECT_EQ(after.header, expected.header);
    EXPECT_EQ(after.records, expected.records);
    EXPECT_EQ(after.lyrics, Bytes());
    EXPECT_EQ(after.annotation, expected.annotation);
    EXPECT_EQ(std::string(song->controllers.entry[2].name), "Chorus");
    EXPECT_EQ(song->SongTempo, 132);
    EXPECT_FALSE(song->store.Modified);
    EXPECT_EQ(after.undo, edited.undo);
    EXPECT_TRUE(song->store.UndoAvailable);
    EXPECT_EQ(song->store.HoldingSize, 0);
    // MakeEditedSong left BlockStart at 0, so NoIndex shows that the mark went too.
    EXPECT_EQ(song->store.BlockStart, NoIndex);
}

} // namespace
} // namespace orv
