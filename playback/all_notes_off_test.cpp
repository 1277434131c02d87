/*
 * Checks the contents of the all-notes-off list and the order in which the player is started and
 * stopped. The first test builds a list directly and looks at chosen entries, then at the totals.
 * The second runs the whole procedure against a fake player that logs its calls, with a lambda in
 * place of the dialog that logs into the same vector, so the order between player and dialog
 * shows.
 */
#include "playback/all_notes_off.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

TEST(AllOffList, ReleasesEveryKeyThenTheSustainOfEachChannel) {
    AllOffList list;
    list.entry.fill(PlayEntry{-1, 0x5A, 0x5A, 0x5A, 0x5A}); // what an earlier run left must go
    BuildAllOffList(list);

    // A channel takes 129 entries, so key k of channel c sits at 129 * c + k and its sustain-off
    // at 129 * c + 128. Index 1935 is 129 * 15, key 0 of channel 15.
    struct Spot {
        int index;
        int status, data1;
    } spots[] = {
        {0, 0x90, 0},    {1, 0x90, 1},    {127, 0x90, 127},  {128, 0xB0, 64},  {129, 0x91, 0},
        {257, 0xB1, 64}, {1935, 0x9F, 0}, {2062, 0x9F, 127}, {2063, 0xBF, 64},
    };
    for (const Spot& s : spots) {
        const PlayEntry& e = list.entry[s.index];
        EXPECT_EQ(e.status, s.status) << s.index;
        EXPECT_EQ(e.data1, s.data1) << s.index;
    }
    int noteOffs = 0;
    for (int n = 0; n < AllOffMessages; ++n) {
        const PlayEntry& e = list.entry[n];
        EXPECT_EQ(e.time, n);
        EXPECT_EQ(e.data2, 0) << n;
        EXPECT_EQ(e.bar, 0) << n;
        // The comparison adds 1 or 0. Of the 2064 messages, the 16 not counted here are the
        // sustain-offs.
        noteOffs += (e.status & 0xF0) == 0x90;
    }
    EXPECT_EQ(noteOffs, 16 * 128);
    const PlayEntry& end = list.entry[AllOffEntries - 1];
    EXPECT_TRUE(IsTerminator(end));
    EXPECT_EQ(end.time, 2064);
}

// Records the calls the procedure makes; the dialog's handlers stop the
// player as the real dialog does.
class FakePlayer : public AllOffPlayer {
  public:
    bool startResult = true;
    const PlayEntry* list = nullptr;
    std::vector<std::string> calls;

    bool StartTimer(const PlayEntry* l) override {
        calls.push_back("start");
        // Kept even when the start is set to fail, so the pointer check below holds for the case
        // without a dialog too.
        list = l;
        return startResult;
    }
    void StopTimer() override { calls.push_back("stop"); }
};

TEST(AllNotesOff, EveryPathEndsWithThePlayerStopped) {
    struct Case {
        const char* name;
        bool starts;
        std::vector<std::string> dialogStops; // handlers run while the dialog is open
        // The last stop is the one AllNotesOff makes itself: two handler stops give three in the
        // log.
        std::vector<std::string> calls;
    } cases[] = {
        {"list runs out, then Cancel",
         true,
         {"list ended", "cancel"},
         {"start", "dialog", "stop", "stop", "stop"}},
        {"Cancel at once", true, {"cancel"}, {"start", "dialog", "stop", "stop"}},
        {"the player cannot start: no dialog", false, {}, {"start"}},
    };
    for (const Case& c : cases) {
        FakePlayer player;
        player.startResult = c.starts;
        bool ran = AllNotesOff(player, [&] {
            player.calls.push_back("dialog");
            for (size_t i = 0; i < c.dialogStops.size(); ++i)
                player.StopTimer();
        });
        EXPECT_EQ(ran, c.starts) << c.name;
        EXPECT_EQ(player.calls, c.calls) << c.name;
        // An assertion rather than an expectation, because the next line reads through the
        // pointer.
        ASSERT_EQ(player.list, TheAllOffList().entry.data()) << c.name;
        EXPECT_EQ(player.list[AllOffMessages - 1].status, 0xBF) << "the list was built first";
    }
}

} // namespace
} // namespace orv
