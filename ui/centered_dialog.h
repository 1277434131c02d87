// The base of every dialog: it opens centred on the screen with the pointer on
// its OK button (or Cancel when it has no OK) and puts the pointer back where
// it was when it goes away. A modal run returns the id of the button that
// closed it: ControlOk or ControlCancel.
#pragma once

#include <QDialog>
#include <QPoint>
#include <optional>

#include "ui/dialog_units.h"

class QPushButton;

namespace orv {

// Control ids shared by all dialogs; edit fields are numbered from 101 on.
enum ControlId { ControlOk = 1, ControlCancel = 2, ControlHelp = 9, FirstEditControl = 101 };

// Tags a control with its id (the property "controlId").
void SetControlId(QWidget* control, int id);
// The control of `dialog` tagged with `id`, or nullptr.
QWidget* FindControl(const QWidget* dialog, int id);

class CenteredDialog : public QDialog {
    Q_OBJECT
  public:
    // `helpContext` is where the Help button opens the help pages.
    explicit CenteredDialog(QWidget* parent, int helpContext = 0);
    ~CenteredDialog() override;

    int HelpContext() const { return helpContext_; }
    // Closes with ControlCancel: Escape and the window's close box land here.
    void reject() override;

  protected:
    DialogUnits Units() const { return DialogUnits(font()); }
    // Fixes the dialog's size, in dialog units.
    void SetSizeInUnits(int width, int height);
    // Places a control at a rectangle in dialog units and tags it with `id`.
    void Place(QWidget* control, int id, int x, int y, int width, int height);
    // A push button at a rectangle in dialog units. OK validates and closes,
    // Cancel closes, Help opens the help pages at the dialog's context.
    QPushButton* AddButton(int id, const QString& text, int x, int y, int width, int height,
                           bool isDefault = false);
    // Checked by OK before the dialog closes; false keeps it open.
    virtual bool Validate() { return true; }
    // Opens in the middle of the owner's window rather than of the screen,
    // moved onto the screen where it would stick out: for a dialog of ours
    // that the screen's middle would put beside a small main window.
    void CentreOnOwnerWindow() { onOwner_ = true; }

    void showEvent(QShowEvent* event) override;

  private:
    void CentreAndPointAtButton();

    int helpContext_;
    bool onOwner_ = false;
    std::optional<QPoint> savedPointer_;
};

} // namespace orv
