// "Parts": the row of eight numbered track boxes above the score. The box that
// is inverted is the track being edited; a right click opens its setup.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace orv {

class Workspace;

class PartsWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int BoxPitch = 34; // box width 30 and a gap of 4
    static constexpr int BoxSize = 30;
    static constexpr int HelpContext = 2000;

    // `workspace` (may be null) repaints the score when the selection changes.
    explicit PartsWindow(QWidget* parent, Workspace* workspace = nullptr);
    ~PartsWindow() override;

    // The track being edited, 0..7, or -1 when none is.
    int16_t SelectedTrack() const { return selectedTrack_; }
    // Toggles the selection: n selects track n, or clears the selection when
    // it is already selected; -1 clears it. Any other n is refused with a
    // message. The score is repainted in every case, since it colours the
    // selected track.
    void SelectTrack(int n);

    // What a right click on box `track` runs (the track setup dialog).
    void SetTrackSetupHook(std::function<void(int track)> hook) { trackSetup_ = std::move(hook); }
    // Whether music is playing: then a right click does nothing and the hint
    // leaves out the right-click part.
    void SetPlayingQuery(std::function<bool()> query) { isPlaying_ = std::move(query); }

    // The window's picture as the next paint shows it, at `ratio` screen
    // pixels per window pixel.
    QImage Picture(double ratio = 1) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Workspace* workspace_;
    bool IsPlaying() const { return isPlaying_ && isPlaying_(); }

    int16_t selectedTrack_ = 0;
    std::function<void(int)> trackSetup_;
    std::function<bool()> isPlaying_;
};

PartsWindow* ThePartsWindow();
// The selected track of the one Parts window; 0 (the start value) when there
// is none, as for a score drawn before the window exists.
int SelectedTrack();

} // namespace orv
