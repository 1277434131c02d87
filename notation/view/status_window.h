// The one-line hint bar at the bottom of the main window. Every window reports
// what the pointer is over through ShowStatus; the help context that comes
// with the text is where the help opens when the user asks for it.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

namespace orv {

class StatusWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int TextLimit = 80;

    explicit StatusWindow(QWidget* parent);
    ~StatusWindow() override;

    // Shows `text` (nullptr: none) with its help context. Redraws only when the
    // text changes; the context is taken in every case.
    void ShowStatus(const char* text, int context);
    uint16_t HelpContext() const { return helpContext_; }
    const QString& Text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    uint16_t helpContext_ = 0;
};

// The status line of the program; nullptr before it exists and after exit.
StatusWindow* TheStatusWindow();
// ShowStatus of the one status line; does nothing when there is none.
void ShowStatus(const char* text, int context);
// The help context of the hint shown last; 0 when there is no status line.
uint16_t StatusHelpContext();

} // namespace orv
