// The box shown while a printout goes to the printer: "Printing", the title,
// the printer and where it is connected, and Cancel. It is modeless (the
// page loop goes on while it shows) but keeps the other windows from input.
#pragma once

#include <QDialog>
#include <string>

class QPrinter;

namespace orv {

class PrintCancelDialog : public QDialog {
    Q_OBJECT
  public:
    PrintCancelDialog(QWidget* owner, const std::string& title, const QPrinter& printer);

    // Whether Cancel was chosen (or the box closed).
    bool Cancelled() const { return cancelled_; }

  protected:
    void reject() override;

  private:
    bool cancelled_ = false;
};

// The printer's name and where it is connected, as the box shows them: a file
// for PDF output.
QString PrinterNameOf(const QPrinter& printer);
QString PrinterPortOf(const QPrinter& printer);

} // namespace orv
