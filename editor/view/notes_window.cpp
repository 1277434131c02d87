#include "editor/view/notes_window.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/build_event.h"
#include "editor/score_hints.h"
#include "editor/score_paging.h"
#include "editor/tool_state.h"
#include "editor/view/main_window.h"
#include "editor/view/score_image.h"
#include "editor/view/song_history.h"
#include "editor/view/tools_window.h"
#include "music/song_document.h"
#include "music/store_blocks.h"
#include "music/track_walker.h"
#include "notation/page_layout.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "playback/view/tape_window.h"
#include "settings/settings.h"
#include "ui/pointer_service.h"
#include "ui/system_beep.h"

namespace orv {
namespace {

NotesWindow* instance = nullptr;

constexpr int ScoreHelpContext = 2002;
constexpr int DeleteCommand = 1001;
constexpr int PasteCommand = 203;
// A press followed by a move of more than this many pixels up or down drags;
// a drag that strays more than DragSideways sideways is called off.
constexpr int DragVertical = 3;
constexpr int DragSideways = 8;

void MoveToBar(int bar) {
    if (TapeWindow* tape = TheTapeWindow()) tape->MoveToBar(bar);
}

void ResetToolModifiers() {
    if (ToolsWindow* tools = TheToolsWindow())
        tools->ResetModifiers();
    else
        ResetModifiers(TheToolState());
}

bool Get(const MusicStore& store, EventLocation loc, EventBytes& event) {
    return store.GetEvent(TrackOf(loc), IndexOf(loc), event.code, event.data);
}

} // namespace

NotesWindow::NotesWindow(QWidget* parent)
    : QFrame(parent), scrollBar_(new QScrollBar(Qt::Horizontal, this)),
      verticalBar_(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("Notes"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The page covers the whole client area: nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hints and cursors follow the pointer without a button held.
    setMouseTracking(true);
    for (int i = 0; i < ScoreCursorCount; ++i)
        cursors_[size_t(i)] = LoadScoreCursor(ScoreCursorNames[size_t(i)]);
    scrollBar_->setCursor(Qt::ArrowCursor);
    // Only the released thumb moves the score, so a drag of it walks no bars.
    scrollBar_->setTracking(false);
    connect(scrollBar_, &QScrollBar::actionTriggered, this, &NotesWindow::ScrollAction);
    connect(scrollBar_, &QScrollBar::sliderReleased, this, &NotesWindow::ThumbReleased);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &NotesWindow::ThumbSet);
    verticalBar_->setCursor(Qt::ArrowCursor);
    verticalBar_->hide();
    connect(verticalBar_, &QScrollBar::valueChanged, this, [this](int y) {
        scrollY_ = y;
        update();
    });
    ShowModeCursor();
    instance = this;
}

NotesWindow::~NotesWindow() {
    if (instance == this) instance = nullptr;
}

void NotesWindow::SetUp(const QSize& client) {
    Place(client);
    pageHeight_ = ClientRect().height();
    FitVerticalBar();
    QSignalBlocker quiet(scrollBar_);
    scrollBar_->setRange(1, 500);
}

void NotesWindow::Place(const QSize& client) {
    setGeometry(10, 40, client.width() - 20, client.height() - 140);
}

void NotesWindow::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const int border = lineWidth();
    const int bar = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(border, height() - border - bar, width() - 2 * border, bar);
    FitVerticalBar();
}

QRect NotesWindow::ClientRect() const {
    const int border = lineWidth();
    const int right = verticalShown_ ? verticalBar_->sizeHint().width() : 0;
    return QRect(border, border, width() - 2 * border - right,
                 height() - 2 * border - scrollBar_->sizeHint().height());
}

void NotesWindow::SetZoom(int percent) {
    // The score point at the top of the drawing area stays there.
    scrollY_ = int(std::lround(double(scrollY_) * percent / zoom_));
    zoom_ = percent;
    FitVerticalBar();
    update();
}

int NotesWindow::PageHeightInPixels() const {
    return (pageHeight_ * zoom_ + 99) / 100;
}

void NotesWindow::FitVerticalBar() {
    const int border = lineWidth();
    const int shown = height() - 2 * border - scrollBar_->sizeHint().height();
    const int hidden = PageHeightInPixels() - shown;
    verticalShown_ = shown > 0 && hidden > 0;
    scrollY_ = verticalShown_ ? std::clamp(scrollY_, 0, hidden) : 0;
    QSignalBlocker quiet(verticalBar_);
    verticalBar_->setVisible(verticalShown_);
    if (!verticalShown_) return;
    const int bar = verticalBar_->sizeHint().width();
    verticalBar_->setGeometry(width() - border - bar, border, bar, shown);
    verticalBar_->setRange(0, hidden);
    verticalBar_->setPageStep(shown);
    // A staff line's spacing at the zoom.
    verticalBar_->setSingleStep(std::max(1, 8 * zoom_ / 100));
    verticalBar_->setValue(scrollY_);
}

QSize NotesWindow::ScoreSize() const {
    const QSize client = ClientRect().size();
    return QSize(client.width() * 100 / zoom_,
                 std::max(client.height() * 100 / zoom_, pageHeight_));
}

namespace {

// Rounds toward minus infinity, so that points left of or above the score
// stay outside it.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

QPoint NotesWindow::ToScore(const QPoint& inWindow) const {
    const QPoint p = inWindow - ClientRect().topLeft() + QPoint(0, scrollY_);
    return QPoint(FloorDiv(p.x() * 100, zoom_), FloorDiv(p.y() * 100, zoom_));
}

QPoint NotesWindow::FromScore(const QPoint& score) const {
    // The middle of the screen pixels that show the score unit (those whose
    // left or top edge falls in it), so that ToScore finds the unit again.
    const auto middle = [this](int unit) {
        const int first = -FloorDiv(-unit * zoom_, 100);
        const int last = -FloorDiv(-(unit + 1) * zoom_, 100) - 1;
        return FloorDiv(first + last + 1, 2);
    };
    return ClientRect().topLeft() + QPoint(middle(score.x()), middle(score.y()) - scrollY_);
}

QPoint NotesWindow::PointerMovedBy(const QPoint& screen, const QPoint& step) {
    const QPoint origin = ScreenPointOf(this, QPoint(0, 0));
    const QRect client = ClientRect();
    const bool overScore = client.contains(screen - origin);
    const QPoint to = ToScore(screen - origin) + step;
    if (overScore && verticalShown_) {
        const int y = FromScore(to).y() - client.top(); // in the drawing area
        int scroll = scrollY_;
        if (y < 0)
            scroll += y;
        else if (y >= client.height())
            scroll += y - client.height() + 1;
        verticalBar_->setValue(std::clamp(scroll, 0, verticalBar_->maximum()));
    }
    return origin + FromScore(to);
}

QRect NotesWindow::VisibleScore() const {
    const QRect client = ClientRect();
    if (client.isEmpty()) return {};
    return QRect(ToScore(client.topLeft()), ToScore(client.bottomRight()));
}

PageLayout& NotesWindow::Layout() const {
    return ThePageLayout();
}

bool NotesWindow::ShowBar(int n) {
    if (n != -1) {
        firstBar_ = n;
        QSignalBlocker quiet(scrollBar_);
        scrollBar_->setValue(n);
    }
    update();
    return true;
}

void NotesWindow::SetBarRange(int n) {
    QSignalBlocker quiet(scrollBar_);
    scrollBar_->setRange(1, n);
    scrollBar_->setValue(firstBar_);
}

void NotesWindow::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRect client = ClientRect();
    const QSize score = ScoreSize();
    // Drawn at the screen's pixels: above 100 % or on a dense screen the page
    // is painted larger, never enlarged from its pixels.
    const qreal ratio = devicePixelRatioF();
    ScoreImage page =
        DrawScoreImage(TheSong(), Layout(), ScorePageContext(score.width(), SelectedTrack()), score,
                       zoom_ / 100.0 * ratio);
    if (page.image.isNull()) return;
    lastBarMark_ = static_cast<int16_t>(page.barMark);
    lastPicture_ = std::move(page.image);
    lastPicture_.setDevicePixelRatio(ratio);
    QPainter painter(this);
    if (zoom_ != 100 || verticalShown_) painter.setClipRect(client);
    painter.drawImage(client.topLeft() - QPoint(0, scrollY_), lastPicture_);
}

// The mouse ------------------------------------------------------------------

QPoint NotesWindow::ScorePoint(const QMouseEvent* event) const {
    return ToScore(event->position().toPoint());
}

ScoreArea NotesWindow::AreaAt(const QPoint& p) const {
    // A point of the page scrolled out of sight is off the score, as one off
    // the window is.
    const QRect visible = VisibleScore();
    if (p.y() < visible.top() || p.y() > visible.bottom()) return ScoreArea::Outside;
    const QSize score = ScoreSize();
    return ScoreAreaAt(p.x(), p.y(), score.width(), score.height());
}

QPoint NotesWindow::PointerInScore() const {
    if (menuCommand_) return menuPoint_;
    return ToScore(Pointer().Position() - ScreenPointOf(this, QPoint(0, 0)));
}

void NotesWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = ScorePoint(event);
    switch (AreaAt(p)) {
    case ScoreArea::ForwardBand:
        ShowCursor(ArrowRightCursor);
        ShowStatus(ForwardBandHint, ScoreHelpContext);
        return;
    case ScoreArea::BackBand:
        ShowCursor(ArrowLeftCursor);
        ShowStatus(BackBandHint, ScoreHelpContext);
        return;
    case ScoreArea::Outside:
        return; // a held button took the pointer off the score
    case ScoreArea::Editing:
        break;
    }
    if (TheToolState().EntryMode == 1) {
        if (buttonDown_ && !dragging_ && std::abs(downY_ - p.y()) > DragVertical) dragging_ = true;
        if (dragging_ && std::abs(downX_ - p.x()) > DragSideways) dragging_ = false;
    }
    ShowModeCursor();
    ShowHint(p.y());
}

void NotesWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint p = ScorePoint(event);
    if (event->button() == Qt::RightButton) {
        menuPoint_ = p;
        ShowPopup(ScreenPointOf(this, event->position().toPoint()));
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (AreaAt(p) != ScoreArea::Editing) return;
    buttonDown_ = true;
    dragging_ = false;
    if (TheToolState().EntryMode != 1) return;
    downX_ = static_cast<int16_t>(p.x());
    downY_ = static_cast<int16_t>(p.y());
    grabbedEvent_ = Layout().EventAt(p.x(), p.y());
    if (grabbedEvent_ == NoEventLocation && SelectedTrack() == -1) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Alert"),
                          QStringLiteral("Please select a track before entering music!"),
                          QMessageBox::Ok, this);
        alert.exec();
        // The box took the button's release.
        buttonDown_ = false;
    }
}

// The wheel over the score scrolls the page up and down when it is taller
// than the window.
void NotesWindow::wheelEvent(QWheelEvent* event) {
    if (!verticalShown_) {
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(verticalBar_, event);
}

void NotesWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A press in a band or under a box is no click: its release only pages.
    ReleaseAt(ScorePoint(event), buttonDown_);
}

void NotesWindow::ReleaseAtMouse() {
    ReleaseAt(PointerInScore(), true);
}

void NotesWindow::ReleaseAt(const QPoint& p, bool click) {
    const ScoreArea area = AreaAt(p);
    if (area == ScoreArea::Editing && click) {
        buttonDown_ = false;
        LeftRelease(p.x(), p.y());
        return;
    }
    // Whatever was pressed or dragged ends here, without an edit.
    buttonDown_ = false;
    dragging_ = false;
    downX_ = downY_ = -1;
    switch (area) {
    case ScoreArea::ForwardBand:
        ShowCursor(ArrowRightCursor);
        MoveToBar(CurrentBarOf(TheSong()) + 1);
        break;
    case ScoreArea::BackBand:
        ShowCursor(ArrowLeftCursor);
        if (int bar = CurrentBarOf(TheSong()); bar > 0) MoveToBar(bar - 1);
        break;
    case ScoreArea::Editing:
    case ScoreArea::Outside:
        ShowModeCursor();
        break;
    }
}

void NotesWindow::LeftRelease(int x, int y) {
    if (TheToolState().EntryMode != 1) {
        const EventLocation loc = Layout().EventAt(x, y);
        if (loc == NoEventLocation) return;
        MarkBlockAt(TheSong().store, IndexOf(loc));
        ShowBar(-1);
        return;
    }
    if (dragging_) {
        ChangeAt(x, y);
        dragging_ = false;
        downX_ = downY_ = -1;
        ShowModeCursor();
    } else if (Layout().EventAt(x, y) != NoEventLocation) {
        ChangeAt(x, y);
    } else {
        EnterAt(x, y);
    }
}

void NotesWindow::ShowPopup(const QPoint& at) {
    if (!popup_) {
        popup_ = new QMenu(this);
        // The commands act where the button was pressed: the pointer is on
        // the menu's item by then, away from the note that was clicked.
        const auto command = [this](int id) {
            return [this, id] {
                MainWindow* main = TheMainWindow();
                if (!main) return;
                menuCommand_ = true;
                main->RunCommand(id);
                menuCommand_ = false;
            };
        };
        connect(popup_->addAction(QStringLiteral("&Delete")), &QAction::triggered, this,
                command(DeleteCommand));
        connect(popup_->addAction(QStringLiteral("&Paste")), &QAction::triggered, this,
                command(PasteCommand));
    }
    // Centred on the pointer with its first item under it.
    popup_->popup(QPoint(at.x() - popup_->sizeHint().width() / 2, at.y() - 8));
}

// Editing --------------------------------------------------------------------

bool NotesWindow::LayoutIsCurrent() {
    if (Layout().selectedTrack != SelectedTrack()) repaint();
    return Layout().selectedTrack == SelectedTrack();
}

void NotesWindow::EnterAtMouse() {
    const QPoint p = PointerInScore();
    EnterAt(p.x(), p.y());
}

void NotesWindow::EnterAt(int x, int y) {
    const int track = SelectedTrack();
    if (track == -1 || !LayoutIsCurrent()) return;
    const int index = Layout().InsertionOffsetAt(x);
    if (index < 0) return;
    SongDocument& song = TheSong();
    const EventBytes event = BuildEvent(TheToolState(), song.store, y);
    // No pitch and no accidental: a click in the top band enters nothing.
    if (event.data == 0) return;
    song.store.SaveUndo();
    song.store.InsertEvent(track, static_cast<uint16_t>(index), event.code, event.data);
    // The inserted bytes moved the events after them: find the bar's start again.
    GoToBar(song, CurrentBarOf(song));
    RecordSongChange();
    ShowBar(-1);
    if (!TheSettings().PersistentNoteModifiers) ResetToolModifiers();
}

void NotesWindow::ChangeAt(int x, int y) {
    MusicStore& store = TheSong().store;
    EventLocation loc = NoEventLocation;
    EventBytes old;
    EventBytes changed;
    // Nothing under the pointer changes nothing and keeps the last undo copy.
    if (dragging_) {
        loc = grabbedEvent_;
        if (loc == NoEventLocation || !Get(store, loc, old)) return;
        changed = DraggedEvent(store, old, y);
    } else {
        loc = Layout().EventAt(x, y);
        if (loc == NoEventLocation || !Get(store, loc, old)) return;
        changed = ChangedEvent(BuildEvent(TheToolState(), store, y), old);
    }
    // The same bytes again (a tempo marker dragged, a note dropped on its own
    // pitch) are no change: no undo copy, and the song stays unmodified.
    if (changed == old) return;
    store.SaveUndo();
    store.ReplaceEvent(TrackOf(loc), IndexOf(loc), changed.code, changed.data);
    RecordSongChange();
    ShowBar(-1);
}

void NotesWindow::DeleteAtMouse() {
    const QPoint p = PointerInScore();
    DeleteAt(p.x(), p.y());
}

void NotesWindow::DeleteAt(int x, int y) {
    const EventLocation loc = LayoutIsCurrent() ? Layout().EventAt(x, y) : NoEventLocation;
    if (loc == NoEventLocation) {
        SystemBeep();
        return;
    }
    MusicStore& store = TheSong().store;
    store.SaveUndo();
    store.DeleteEvent(TrackOf(loc), IndexOf(loc));
    RecordSongChange();
    ShowBar(-1);
}

void NotesWindow::ShowReplacedMusic() {
    SongDocument& song = TheSong();
    // The bar shown, or the last one the new music still reaches.
    int bar = std::min<int>(CurrentBarOf(song), CountBars(song));
    while (bar > 0 && !GoToBar(song, bar))
        --bar;
    if (bar == 0) GoToBar(song, 0);
    ShowBar(bar);
    if (TapeWindow* tape = TheTapeWindow()) tape->update(); // its counter
}

// Paging ---------------------------------------------------------------------

// Every action of the scroll bar moves the score, or the thumb goes back to
// the bar shown: the thumb never stands for a bar the score does not show.
void NotesWindow::ScrollAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        MoveToBar(firstBar_ + 1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        if (firstBar_ > 0) MoveToBar(firstBar_ - 1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        PageForward();
        break;
    case QAbstractSlider::SliderPageStepSub:
        PageBack();
        break;
    case QAbstractSlider::SliderToMinimum: // the bar's menu: Left edge
        MoveToBar(0);
        break;
    case QAbstractSlider::SliderToMaximum: // Right edge
        MoveToBar(scrollBar_->maximum());
        break;
    case QAbstractSlider::SliderMove:
        // A dragged thumb moves the score when it is released.
        if (scrollBar_->isSliderDown()) return;
        // The wheel over the bar: as many bars as the thumb was moved.
        if (int steps = scrollBar_->sliderPosition() - scrollBar_->value(); steps != 0)
            MoveToBar(std::max(0, firstBar_ + steps));
        break;
    default:
        return;
    }
    QSignalBlocker quiet(scrollBar_);
    scrollBar_->setSliderPosition(firstBar_);
}

// The thumb released at t shows bar t + 1 first.
void NotesWindow::ThumbReleased() {
    MoveToBar(scrollBar_->sliderPosition() + 1);
    QSignalBlocker quiet(scrollBar_);
    scrollBar_->setSliderPosition(firstBar_);
}

// A value set without an action (the bar's menu: Scroll here) shows that bar.
void NotesWindow::ThumbSet(int value) {
    if (value == std::clamp(firstBar_, scrollBar_->minimum(), scrollBar_->maximum())) return;
    MoveToBar(value);
    QSignalBlocker quiet(scrollBar_);
    scrollBar_->setValue(firstBar_);
}

void NotesWindow::PageForward() {
    const int target = PageForwardTarget(lastBarMark_, TheSettings().DisplayType);
    if (target < 0) return;
    {
        QSignalBlocker quiet(scrollBar_);
        scrollBar_->setValue(target);
    }
    MoveToBar(target);
}

void NotesWindow::PageBack() {
    const int target = PageBackTarget(firstBar_, lastBarMark_, TheSettings().DisplayType);
    if (target < 0) return;
    {
        QSignalBlocker quiet(scrollBar_);
        scrollBar_->setValue(target);
    }
    MoveToBar(target);
}

// Cursors and hints ----------------------------------------------------------

void NotesWindow::ShowCursor(int index) {
    if (index < 0 || index >= ScoreCursorCount) return;
    setCursor(cursors_[size_t(index)]);
    cursorName_ = ScoreCursorNames[size_t(index)];
}

void NotesWindow::ShowSystemCursor(Qt::CursorShape shape, const char* name) {
    setCursor(shape);
    cursorName_ = name;
}

void NotesWindow::SetToolCursor(int v) {
    ShowCursor(ToolCursorIndex(v));
}

void NotesWindow::ShowModeCursor() {
    const ToolState& tools = TheToolState();
    if (dragging_)
        ShowCursor(DragCursor);
    else if (tools.EntryMode == 0)
        ShowSystemCursor(Qt::CrossCursor, "cross");
    else if (int index = ToolCursorIndex(tools.ToolCode); index >= 0)
        ShowCursor(index);
    else
        ShowSystemCursor(Qt::ArrowCursor, "arrow");
}

void NotesWindow::ShowHint(int y) {
    const ToolState& tools = TheToolState();
    const std::string hint =
        tools.EntryMode == 1 ? EntryHint(tools, TheSong(), y) : MarkingHint(SelectedTrack());
    ShowStatus(hint.c_str(), ScoreHelpContext);
}

NotesWindow* TheNotesWindow() {
    return instance;
}

} // namespace orv
