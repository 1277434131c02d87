// "Tape": the transport buttons and the bar counter above the score.
#pragma once

#include <QWidget>

namespace orv {

class TapeWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TapeWindow(QWidget* parent);
    ~TapeWindow() override;
};

TapeWindow* TheTapeWindow();

} // namespace orv
