/*
 * Lays out dialogs in units taken from the font and finds their controls again by a number stored
 * on each widget. A subclass sizes the dialog and adds its controls; the first show then centres
 * the window, saves the pointer's position and moves it to a button found by that number. OK and
 * Cancel end the modal loop through done() with their ids, and the destructor puts the pointer
 * back.
 */
#include "ui/centered_dialog.h"

#include <QPushButton>
#include <QScreen>
#include <QVariant>
#include <algorithm>

#include "ui/help_viewer.h"
#include "ui/pointer_service.h"

namespace orv {

namespace {
const char* const IdProperty = "controlId";
} // namespace

void SetControlId(QWidget* control, int id) {
    control->setProperty(IdProperty, id);
}

QWidget* FindControl(const QWidget* dialog, int id) {
    const auto controls = dialog->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        QVariant value = control->property(IdProperty);
        // An unset property converts to 0, so without isValid() a search for id 0 would return an
        // untagged widget.
        if (value.isValid() && value.toInt() == id) return control;
    }
    return nullptr;
}

CenteredDialog::CenteredDialog(QWidget* parent, int helpContext)
    : QDialog(parent), helpContext_(helpContext) {
    setModal(true);
}

CenteredDialog::~CenteredDialog() {
    // Restores on destruction, not on closing; a dialog that was never shown has nothing saved and
    // leaves the pointer alone.
    if (savedPointer_) Pointer().MoveTo(*savedPointer_);
}

void CenteredDialog::reject() {
    done(ControlCancel);
}

void CenteredDialog::SetSizeInUnits(int width, int height) {
    DialogUnits units = Units();
    setFixedSize(units.X(width), units.Y(height));
}

void CenteredDialog::Place(QWidget* control, int id, int x, int y, int width, int height) {
    control->setParent(this);
    control->setGeometry(Units().Rect(x, y, width, height));
    SetControlId(control, id);
}

QPushButton* CenteredDialog::AddButton(int id, const QString& text, int x, int y, int width,
                                       int height, bool isDefault) {
    auto* button = new QPushButton(text, this);
    Place(button, id, x, y, width, height);
    button->setDefault(isDefault);
    // Qt makes buttons in a dialog auto-default, so a focused Help would take Enter from OK if
    // this stayed on.
    button->setAutoDefault(isDefault);
    if (id == ControlOk) {
        connect(button, &QPushButton::clicked, this, [this] {
            if (Validate()) done(ControlOk);
        });
    } else if (id == ControlCancel) {
        connect(button, &QPushButton::clicked, this, &CenteredDialog::reject);
    } else if (id == ControlHelp) {
        connect(button, &QPushButton::clicked, this, [this] { ShowHelp(helpContext_); });
    }
    return button;
}

void CenteredDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing: a dialog shown again keeps its place.
    if (!savedPointer_) CentreAndPointAtButton();
}

void CenteredDialog::CentreAndPointAtButton() {
    // Saved before any move, even if no button is found later; a set value also marks the first
    // showing as done.
    savedPointer_ = Pointer().Position();
    QScreen* where = screen();
    QRect screenRect = where ? where->geometry() : QRect(0, 0, 640, 480);
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const bool onOwner = onOwner_ && owner && owner->isVisible();
    const QRect area = onOwner ? owner->frameGeometry() : screenRect;
    // The whole window, frame included, is centred.
    QSize outer = frameGeometry().size();
    QPoint at(area.left() + area.width() / 2 - outer.width() / 2,
              area.top() + area.height() / 2 - outer.height() / 2);
    if (onOwner) {
        const QRect free = where ? where->availableGeometry() : screenRect;
        // The left edge wins over the right: a window 700 wide on a free width of 640 gets at most
        // -60 from min(), then 0 from max().
        at.setX(std::max(free.left(), std::min(at.x(), free.right() + 1 - outer.width())));
        at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - outer.height())));
    }
    move(at);

    QWidget* button = FindControl(this, ControlOk);
    if (!button) button = FindControl(this, ControlCancel);
    if (!button) return;
    QPoint topLeft = ScreenPointOf(button, QPoint(0, 0));
    Pointer().MoveTo(QPoint(topLeft.x() + button->width() / 2,
                            topLeft.y() + button->height() - button->height() / 3));
}

} // namespace orv
