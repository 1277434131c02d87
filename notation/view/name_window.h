// "Name": the name of the music file above the score; a click loads another.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace orv {

class NameWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr size_t NameLimit = 127;
    static constexpr int HelpContext = 2001;

    explicit NameWindow(QWidget* parent);
    ~NameWindow() override;

    // Stores the file's path (cut at NameLimit characters) and repaints.
    // "*.orv" stands for no file.
    void ShowFileName(const std::string& name);
    // The stored path, exactly as given: the window shows a shorter form but
    // never rewrites the path, so a later save proposes the very file opened.
    const std::string& FileName() const { return fileName_; }

    // What a click runs: the main window's Open command.
    void SetOpenHook(std::function<void()> hook) { open_ = std::move(hook); }
    // True while a click is being served.
    bool Pressed() const { return pressed_; }

    // The window's picture as the next paint shows it, at `ratio` screen
    // pixels per window pixel.
    QImage Picture(double ratio = 1) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    std::string fileName_;
    std::function<void()> open_;
    bool pressed_ = false;
    int textY_;
};

// The text the Name window shows for a stored path: the base name (after the
// last '/') cut at its first '.', with its first letter in upper case;
// "(untitled)" when that begins with '*'.
QString ShownFileName(const std::string& path);

NameWindow* TheNameWindow();

} // namespace orv
