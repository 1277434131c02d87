// The printed score: from the bar at the start of the score window to the end
// of the music, one system (what the score window shows at that bar) below the
// other down each page, every system 7/8 of the page wide and centred. This is
// the page loop and its geometry; the printer and the drawing of a system are
// the caller's.
#pragma once

#include <functional>
#include <string>

#include "platform/canvas.h"

namespace orv {

struct SongDocument;

// v rounded to the nearest integer, halves away from zero.
int Nearest(double v);

// Where systems go on a page of `page` device units when the score window's
// client area is `score` units: the scale from score units to device units,
// the x of every system and its size on the page.
struct SystemPlacement {
    double scale = 0;
    int leftOffset = 0;
    int width = 0;  // nearest(W x scale)
    int height = 0; // nearest(H x scale)
};
SystemPlacement PlaceSystems(platform::Size page, platform::Size score);

// Room on the page kept free of systems, in device units: above the first
// system of the first page (the title) and at the foot of every page (the
// page number).
struct PageBands {
    int firstPageTop = 0;
    int foot = 0;
};

class ScorePrintout {
  public:
    // Draws the system that starts at the song's current bar into the
    // rectangle of the page, whose size is the score window's scaled.
    using SystemDrawer = std::function<void(platform::Rect target)>;

    // Remembers the song's current bar and the track selected now; the caller
    // clears the selection while printing, so every track prints in black.
    ScorePrintout(SongDocument& song, int selectedTrack, int displayType, std::string title);

    // The page size in device units, the score window's client size and the
    // room the page keeps for its title and number.
    void SetPrintParameters(platform::Size page, platform::Size score, PageBands bands = {});
    // Prints systems down the current page from the current bar; moves the
    // song's walk position to the first system of the next page.
    void PrintPage(const SystemDrawer& drawSystem);
    bool HasNextPage() const { return morePages_; }
    // Puts the song's walk position back at the bar it stood at when made.
    void RestoreBar() const;

    const std::string& Title() const { return title_; }
    int SavedBar() const { return savedBar_; }
    int SavedTrack() const { return savedTrack_; }
    const SystemPlacement& Placement() const { return placement_; }
    int TopOffset() const { return topOffset_; }

  private:
    SongDocument& song_;
    std::string title_;
    int displayType_;
    bool morePages_ = true;
    int savedBar_;
    int savedTrack_;
    platform::Size page_;
    PageBands bands_;
    SystemPlacement placement_;
    int topOffset_ = 0;
};

} // namespace orv
