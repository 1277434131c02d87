// "Name": the name of the music file, top left above the score.
#pragma once

#include <QWidget>
#include <string>

namespace orv {

class NameWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr size_t NameLimit = 127;

    explicit NameWindow(QWidget* parent);
    ~NameWindow() override;

    // Stores the file's path (cut at NameLimit characters) and repaints.
    void ShowFileName(const std::string& name);
    const std::string& FileName() const { return fileName_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string fileName_;
};

NameWindow* TheNameWindow();

} // namespace orv
