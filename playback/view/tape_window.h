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

    // Where the timer library posts BarReached and ListEnded of the song.
    platform::WindowHandle NotificationHandle() { return notifications_.Handle(); }

  protected:
    void customEvent(QEvent* event) override;

  private:
    NotificationTarget notifications_{this};
};

TapeWindow* TheTapeWindow();

} // namespace orv
