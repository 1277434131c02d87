/*
 * Shows a row of eight track boxes and turns the pointer's x position into a track number. A left
 * click goes to SelectTrack, which changes selectedTrack_ and asks for two repaints: this window's
 * own and, through the workspace, the score's. A right click only runs the trackSetup_ hook.
 * Painting goes through Picture, which builds the whole image from selectedTrack_, and the
 * file-level instance pointer lets SelectedTrack() answer without a window at hand.
 */
#include "notation/view/parts_window.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "notation/symbol_set.h"
#include "notation/view/status_window.h"
#include "platform/qt/resource_images.h"
#include "platform/qt/window_picture.h"
#include "ui/workspace.h"

namespace orv {
namespace {

PartsWindow* instance = nullptr;

constexpr int TrackBoxes = 8;
constexpr int SquareInset = 3;
constexpr int SquareSize = 24;

// The right and bottom edges are exclusive: track 2 gives left 2 * 34 + 3 = 71 and right 95, so
// columns 71 to 94 are inverted.
platform::Rect SquareOf(int track) {
    int left = PartsWindow::BoxPitch * track + SquareInset;
    return {left, SquareInset, left + SquareSize, SquareInset + SquareSize};
}

} // namespace

PartsWindow::PartsWindow(QWidget* parent, Workspace* workspace)
    : QWidget(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("Parts"));
    setGeometry(354, 5, 272, 30);
    setCursor(Qt::ArrowCursor);
    // Without tracking, Qt sends move events only while a button is held, and the hint would not
    // follow a hovering pointer.
    setMouseTracking(true);
    instance = this;
}

PartsWindow::~PartsWindow() {
    // A newer window may have taken over the pointer; only the current holder clears it.
    if (instance == this) instance = nullptr;
}

void PartsWindow::SelectTrack(int n) {
    if (n < -1 || n >= TrackBoxes) {
        QWidget* owner = workspace_ ? workspace_->Frame() : window();
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"),
                        QStringLiteral("Invalid Track number!"), QMessageBox::Ok, owner);
        box.exec();
    } else {
        // -1 needs no case of its own: with nothing selected it equals selectedTrack_, and either
        // branch yields -1.
        selectedTrack_ = static_cast<int16_t>(n == selectedTrack_ ? -1 : n);
        update();
    }
    if (workspace_) workspace_->ShowBar(-1); // the score colours the selected track
}

QImage PartsWindow::Picture(double ratio) const {
    return platform::DrawWindowPicture(
        size(), ratio, palette().color(QPalette::Window), [this](platform::Canvas& canvas) {
            // The box picture is ANDed onto white paper, so its own white
            // stays white while the gaps between boxes keep the window's
            // background.
            if (auto box = platform::LoadSymbolImage(PartBoxName)) {
                canvas.SelectFont(platform::CanvasFont::System);
                for (int i = 0; i < TrackBoxes; ++i) {
                    const int left = BoxPitch * i;
                    canvas.FillRect({left, 0, left + BoxSize, BoxSize}, platform::White);
                    canvas.AndBitmap(*box, {left, 0});
                    const char digit[] = {char('1' + i), 0};
                    canvas.Text({left + 11, 7}, digit);
                }
            }
            // Inverting comes last so that the digit is inverted with its box.
            if (selectedTrack_ != -1) canvas.InvertRect(SquareOf(selectedTrack_));
        });
}

void PartsWindow::paintEvent(QPaintEvent*) {
    QImage picture = Picture(devicePixelRatioF());
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void PartsWindow::mousePressEvent(QMouseEvent* event) {
    // Integer division gives each gap to the box on its left: x = 99 is past box 2's picture (68
    // to 97), yet 99 / 34 = 2.
    const int track = event->position().toPoint().x() / BoxPitch;
    if (event->button() == Qt::LeftButton) {
        SelectTrack(track);
    } else if (event->button() == Qt::RightButton) {
        if (!IsPlaying() && trackSetup_) trackSetup_(track);
    }
}

void PartsWindow::mouseMoveEvent(QMouseEvent* event) {
    setCursor(Qt::ArrowCursor);
    QString text = QStringLiteral("Ready to select track %1.")
                       .arg(event->position().toPoint().x() / BoxPitch + 1);
    if (!IsPlaying()) text += QStringLiteral(" (Click right mouse button to modify track setup)");
    ShowStatus(text.toLatin1().constData(), HelpContext);
}

PartsWindow* ThePartsWindow() {
    return instance;
}

int SelectedTrack() {
    return instance ? instance->SelectedTrack() : 0;
}

} // namespace orv
