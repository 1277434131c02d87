// "Tape": the transport. Six picture buttons (to the start, play, stop, to the
// end, go to a bar or pause, all notes off) and the bar counter drawn over the
// fifth. It starts and stops the player, takes the timer library's BarReached
// and ListEnded, shows the bar being played and, when AnimatePlayback is on,
// moves the score along with the music.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "playback/view/button_layers.h"
#include "playback/view/notification_target.h"

namespace orv {

class Workspace;

class TapeWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int ButtonCount = 6;
    static constexpr int ButtonPitch = 34; // a 30-pixel picture and a gap
    static constexpr int ButtonSize = 30;
    static constexpr int HelpContext = 2004;
    enum Button { Reverse, Play, Stop, Forward, GotoOrPause, AllOff };

    // `workspace` (may be null) shows the bars the transport moves to and
    // sets the other windows for playing.
    explicit TapeWindow(QWidget* parent, Workspace* workspace = nullptr);
    // Shuts the player down: nothing may play once the transport is gone.
    ~TapeWindow() override;

    // Plays from the current bar; the score, tools and name windows take no
    // input and the menus are in their playing state until it stops.
    void StartPlay();
    // Stops where the music is; the score stays where the animation left it.
    void PausePlay();
    // Stops and puts the score back at the bar the playback started from.
    void StopAndReturn();
    // Moves the song and the score to `bar` (from 0); -1 asks for it with the
    // Go To Bar dialog. A bar the music does not reach moves nothing.
    void MoveToBar(int bar);
    bool IsPlaying() const { return playing_; }
    // The counter: `number` in white on dark green (idle) or dark red (playing).
    void DrawCounter(int number);

    // Where the timer library posts BarReached and ListEnded of the song.
    platform::WindowHandle NotificationHandle() { return notifications_.Handle(); }

    int StartBar() const { return startBar_; }
    int CounterValue() const { return counterValue_; }
    // The number the counter shows now.
    int ShownCounter() const;
    // The window's picture as the next paint shows it, at `ratio` screen
    // pixels per window pixel (the screen's device pixel ratio).
    QImage Picture(double ratio = 1) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void customEvent(QEvent* event) override;

  private:
    // The buttons and the counter; `dense`: at a screen's density.
    void DrawPicture(platform::Canvas& canvas, bool dense) const;
    void Click(int button);
    void BarReached(int barByte);
    // The score, tools and name windows and the menus, for editing or not.
    void AllowEditing(bool allowed);

    Workspace* workspace_;
    bool playing_ = false;
    uint16_t startBar_ = 0;
    uint16_t counterValue_ = 0;
    uint16_t nextScrollBar_ = 0;
    uint16_t lastGotoBar_ = 0;
    // What the counter shows while playing: the last bar drawn.
    int playingCounter_ = 1;
    int flashed_ = -1; // the button whose face is inverted during its click
    // The pictures of each button, idle and playing; empty when not loaded.
    std::array<std::optional<platform::Bitmap>, ButtonCount> idle_, busy_;
    // The same taken apart, for drawing at a screen's density.
    std::array<ButtonLayers, ButtonCount> idleLayers_, busyLayers_;
    NotificationTarget notifications_{this};
};

TapeWindow* TheTapeWindow();

} // namespace orv
