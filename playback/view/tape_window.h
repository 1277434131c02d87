// "Tape": the transport buttons and the bar counter above the score.
#pragma once

#include <QWidget>

#include "playback/view/notification_target.h"

namespace orv {

class TapeWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TapeWindow(QWidget* parent);
    ~TapeWindow() override;

    // The transport: play from the current bar, stop where the music is,
    // move the store and the score to bar n (-1 asks for the bar).
    void StartPlay();
    void PausePlay();
    void MoveToBar(int n);
    bool IsPlaying() const;

    // Where the timer library posts BarReached and ListEnded of the song.
    platform::WindowHandle NotificationHandle() { return notifications_.Handle(); }

  protected:
    void customEvent(QEvent* event) override;

  private:
    NotificationTarget notifications_{this};
};

TapeWindow* TheTapeWindow();

} // namespace orv
