// "Parts": the row of eight track boxes above the score.
#pragma once

#include <QWidget>

namespace orv {

class PartsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PartsWindow(QWidget* parent);
    ~PartsWindow() override;
};

PartsWindow* ThePartsWindow();

} // namespace orv
