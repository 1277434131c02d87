#include "notation/score_printout.h"

#include <cmath>

#include "music/song_document.h"
#include "music/track_walker.h"

namespace orv {
namespace {

// Every track's walk stands at its end: a system from here would be empty.
bool MusicEndsHere(const SongDocument& song) {
    for (int track = 0; track < TrackCount; ++track) {
        if (song.store.TrackCursor[track] < song.store.TrackLength(track)) return false;
    }
    return true;
}

} // namespace

int Nearest(double v) {
    return int(std::lround(v)); // lround rounds halves away from zero
}

SystemPlacement PlaceSystems(platform::Size page, platform::Size score) {
    SystemPlacement placement;
    if (score.width <= 0 || score.height <= 0 || page.width <= 0) return placement;
    placement.scale = (page.width * 7.0 / 8.0) / score.width;
    placement.width = Nearest(score.width * placement.scale);
    placement.height = Nearest(score.height * placement.scale);
    placement.leftOffset = Nearest((page.width - placement.width) / 2.0);
    return placement;
}

ScorePrintout::ScorePrintout(SongDocument& song, int selectedTrack, int displayType,
                             std::string title)
    : song_(song), title_(std::move(title)), displayType_(displayType),
      savedBar_(CurrentBarOf(song)), savedTrack_(selectedTrack) {}

void ScorePrintout::SetPrintParameters(platform::Size page, platform::Size score, PageBands bands) {
    page_ = page;
    bands_ = bands;
    placement_ = PlaceSystems(page, score);
    topOffset_ = bands.firstPageTop;
}

void ScorePrintout::PrintPage(const SystemDrawer& drawSystem) {
    const int height = placement_.height;
    // A score without area would never fill a page.
    if (height <= 0 || placement_.width <= 0) {
        morePages_ = false;
        return;
    }
    for (;;) {
        const int systemStart = CurrentBarOf(song_);
        const int left = placement_.leftOffset;
        drawSystem({left, topOffset_, left + placement_.width, topOffset_ + height});
        // 2, 3 or 4 bars on for the 2, 3 and 4 Bars displays. A piece that
        // ends exactly on a system's last bar gets no empty system after it.
        if (!GoToBar(song_, systemStart + displayType_ + 1) || MusicEndsHere(song_)) {
            morePages_ = false;
            return;
        }
        topOffset_ += height;
        // No room for another whole system: the next one starts a new page.
        if (topOffset_ > page_.height - bands_.foot - height) {
            topOffset_ = 0;
            return;
        }
    }
}

void ScorePrintout::RestoreBar() const {
    GoToBar(song_, savedBar_);
}

} // namespace orv
