/*
 * Turns mouse presses into transport actions, and the timer library's notifications into counter
 * and score movements. A press finds its button by position and goes through Click; `playing_`
 * decides which pictures, hints and buttons apply. StartPlay opens the playing state and PausePlay
 * closes it, also when the list ends by itself. Notifications come in through customEvent, which
 * lets through those of the current session, so each start and stop begins a new one. Painting
 * reads the state and changes none of it.
 */
#include "playback/view/tape_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "music/song_document.h"
#include "music/track_walker.h"
#include "notation/view/parts_window.h"
#include "notation/view/status_window.h"
#include "platform/qt/resource_images.h"
#include "platform/qt/window_picture.h"
#include "playback/view/all_off_dialog.h"
#include "playback/view/goto_dialog.h"
#include "playback/view/qt_player_ui.h"
#include "settings/settings.h"
#include "timerlib/ritmel.h"
#include "ui/system_beep.h"
#include "ui/workspace.h"

namespace orv {
namespace {

// The window made last; TheTapeWindow hands it out, and it is null before the first and after that
// one is destroyed.
TapeWindow* instance = nullptr;

constexpr int FaceInset = 3;
constexpr int FaceSize = 24;
constexpr int CounterLeft = 135; // the counter is centred in 30 pixels from here
constexpr int CounterTop = 9;
constexpr platform::Colour IdleCounter{0, 128, 0};
constexpr platform::Colour PlayingCounter{128, 0, 0};

struct ButtonLook {
    const char* idle;
    const char* playing;
    const char* idleHint; // nullptr: no hint
    const char* playingHint;
};

// Indexed by TapeWindow::Button, so the rows must keep the enum's order. STOP has its shaded
// picture when idle, the reverse of the others, because it works only during playback.
constexpr ButtonLook Looks[TapeWindow::ButtonCount] = {
    {"REVERSE", "REVERSE_SHADE", "go to the start of music", nullptr},
    {"PLAY", "PLAY_SHADE", "play music", nullptr},
    {"STOP_SHADE", "STOP", nullptr, "stop music and return to starting point"},
    {"FORWARD", "FORWARD_SHADE", "go to the end of music", nullptr},
    {"GOTO", "PAUSE", "go to a bar", "stop music play at this point"},
    {"ALL_OFF", "ALL_OFF_SHADE", "turn off all notes", nullptr},
};

// The gap to the right of a picture belongs to its button: x = 33 gives 0 and x = 34 gives 1. A
// negative x becomes a huge unsigned number and so a result past ButtonCount, which the callers
// reject.
int ButtonAt(int x) {
    return static_cast<unsigned>(x) / TapeWindow::ButtonPitch;
}

} // namespace

TapeWindow::TapeWindow(QWidget* parent, Workspace* workspace)
    : QWidget(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("Tape"));
    setGeometry(143, 5, 204, 30);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    for (int i = 0; i < ButtonCount; ++i) {
        idle_[i] = platform::LoadNamedImage("tape", Looks[i].idle);
        busy_[i] = platform::LoadNamedImage("tape", Looks[i].playing);
        constexpr platform::Rect face{FaceInset, FaceInset, FaceInset + FaceSize,
                                      FaceInset + FaceSize};
        // A picture that does not load leaves its layers empty, and DrawPicture skips the button,
        // which still takes clicks.
        if (idle_[i]) idleLayers_[i] = SplitButtonPicture(*idle_[i], face);
        if (busy_[i]) busyLayers_[i] = SplitButtonPicture(*busy_[i], face);
    }
    instance = this;
    // The Parts window leaves out its track-setup hint while music plays.
    if (PartsWindow* parts = ThePartsWindow()) {
        // Looks the window up at each query instead of capturing `this`, so the query may outlive
        // the window and then answers false.
        parts->SetPlayingQuery([] {
            TapeWindow* tape = TheTapeWindow();
            return tape && tape->IsPlaying();
        });
    }
}

TapeWindow::~TapeWindow() {
    // Comes first, while `instance` and the notification target still exist for the player.
    ThePlayer().ShutDown();
    // A newer window may have taken the place already and must keep it.
    if (instance == this) instance = nullptr;
}

void TapeWindow::StartPlay() {
    if (playing_) return; // a second start would lose the first one's StartBar
    SongDocument& song = TheSong();
    startBar_ = CurrentBarOf(song);
    // Counted from 1, like the counter. From bar 8 the limit is 10, so the score first moves when
    // the library reports bar 9, the one after the start.
    nextScrollBar_ = static_cast<uint16_t>(startBar_ + 2);
    // Whatever an earlier playback left queued belongs to it, not to this one.
    notifications_.NewSession();
    // The session had to change before this call, or the first notifications of this playback
    // could carry the old one and be dropped. On failure editing has not been blocked yet, so
    // there is nothing to undo.
    if (!ThePlayer().StartPlayback()) return;
    AllowEditing(false);
    playing_ = true;
    // Shows the starting bar until the first BarReached comes.
    playingCounter_ = startBar_ + 1;
    update();
}

void TapeWindow::PausePlay() {
    ThePlayer().StopPlayback();
    // After the stop, so that whatever was posted up to then belongs to the old session and is
    // ignored.
    notifications_.NewSession();
    playing_ = false;
    update();
    AllowEditing(true);
}

void TapeWindow::StopAndReturn() {
    PausePlay();
    // `startBar_` is unsigned, so this never reaches the branch that opens the dialog.
    MoveToBar(startBar_);
}

void TapeWindow::MoveToBar(int bar) {
    SongDocument& song = TheSong();
    if (bar >= 0) {
        if (GoToBar(song, bar)) {
            if (workspace_) workspace_->ShowBar(bar);
        }
    } else {
        const int count = CountBars(song);
        const std::optional<int> typed =
            AskGotoBar(workspace_ ? workspace_->Frame() : window(), lastGotoBar_, count);
        if (typed) {
            const int wanted = *typed - 1;
            // Remembered as the next proposal even when the score does not move.
            lastGotoBar_ = static_cast<uint16_t>(wanted);
            // With a count of 20, typing 20 gives bar 19 and moves; typing 21 gives 20 and does
            // nothing, without a beep. The beep is for a bar within the count that GoToBar
            // refuses.
            if (wanted < count) {
                if (GoToBar(song, wanted)) {
                    if (workspace_) workspace_->ShowBar(wanted);
                } else {
                    SystemBeep();
                }
            }
        }
    }
    update();
}

void TapeWindow::DrawCounter(int number) {
    playingCounter_ = number;
    // Paints at once, where update would wait for the event loop.
    repaint();
}

int TapeWindow::ShownCounter() const {
    // Idle, the counter follows the score; playing, it shows the bar reached.
    return playing_ ? playingCounter_ : CurrentBarOf(TheSong()) + 1;
}

QImage TapeWindow::Picture(double ratio) const {
    return platform::DrawWindowPicture(
        size(), ratio, palette().color(QPalette::Window),
        [this, ratio](platform::Canvas& canvas) { DrawPicture(canvas, ratio != 1); });
}

void TapeWindow::DrawPicture(platform::Canvas& canvas, bool dense) const {
    // Each picture is ANDed onto erased (white) paper; on a dense screen its
    // sign is drawn from its outlines.
    for (int i = 0; i < ButtonCount; ++i) {
        const std::optional<platform::Bitmap>& picture = playing_ ? busy_[i] : idle_[i];
        if (!picture) continue;
        const int left = ButtonPitch * i;
        // ANDing onto white leaves the picture's own colours. The four pixels of gap are not
        // filled and keep the window's colour.
        canvas.FillRect({left, 0, left + ButtonSize, ButtonSize}, platform::White);
        if (dense)
            DrawButtonLayers(canvas, playing_ ? busyLayers_[i] : idleLayers_[i], {left, 0});
        else
            canvas.AndBitmap(*picture, {left, 0});
    }
    if (flashed_ >= 0) {
        // Inverts the face alone, not the border: for FORWARD, button 3, that is x from 105 up to
        // 129.
        const int left = ButtonPitch * flashed_ + FaceInset;
        canvas.InvertRect({left, FaceInset, left + FaceSize, FaceInset + FaceSize});
    }

    // Drawn last, so the number lies over the fifth button's picture and stays readable while that
    // button flashes.
    char text[16];
    std::snprintf(text, sizeof text, "%d", ShownCounter());
    canvas.SelectFont(platform::CanvasFont::Variable);
    canvas.SetTextColour(platform::White);
    canvas.SetBackgroundColour(playing_ ? PlayingCounter : IdleCounter);
    canvas.SetBackgroundOpaque(true);
    const int width = canvas.TextExtent(text).width;
    // A text 14 pixels wide starts at 135 + (30 - 14) / 2 = 143.
    canvas.Text({CounterLeft + (ButtonSize - width) / 2, CounterTop}, text);
}

void TapeWindow::paintEvent(QPaintEvent*) {
    QImage picture = Picture(devicePixelRatioF());
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void TapeWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int button = ButtonAt(event->position().toPoint().x());
    if (button >= ButtonCount) return;
    if (playing_ && button != Stop && button != GotoOrPause) return;
    // Every button but PLAY and STOP flashes while its action runs.
    const bool flash = button != Play && button != Stop;
    if (flash) {
        flashed_ = button;
        // Must paint now: Click runs the whole action, perhaps with a modal dialog, before control
        // returns to the event loop.
        repaint();
    }
    Click(button);
    if (flash) {
        flashed_ = -1;
        update();
    }
}

void TapeWindow::Click(int button) {
    switch (button) {
    case Reverse:
        MoveToBar(0);
        break;
    case Play:
        StartPlay();
        break;
    case Stop:
        // When idle, StopAndReturn would throw the score back to the start of an earlier playback.
        if (playing_) StopAndReturn();
        break;
    case Forward: {
        // A count of 10 goes to bar 8. The check below also keeps a count of 1 from passing -1,
        // which would open the Go To Bar dialog.
        const int last = CountBars(TheSong()) - 2;
        if (last >= 0) MoveToBar(last);
        break;
    }
    case GotoOrPause:
        if (playing_)
            PausePlay();
        else
            MoveToBar(-1);
        break;
    case AllOff:
        RunAllNotesOff(workspace_ ? workspace_->Frame() : window());
        break;
    default:
        break;
    }
}

void TapeWindow::mouseMoveEvent(QMouseEvent* event) {
    setCursor(Qt::ArrowCursor);
    const int button = ButtonAt(event->position().toPoint().x());
    const char* hint = nullptr;
    if (button < ButtonCount) hint = playing_ ? Looks[button].playingHint : Looks[button].idleHint;
    if (!hint) {
        ShowStatus(" ", HelpContext);
        return;
    }
    char text[80];
    // The longest hint makes 54 characters, so the buffer holds them all.
    std::snprintf(text, sizeof text, "Click here to %s.", hint);
    ShowStatus(text, HelpContext);
}

void TapeWindow::customEvent(QEvent* event) {
    const NotificationEvent* note = AsNotification(event);
    // A notification of a playback that has ended must not move a later one.
    if (!note || !notifications_.IsCurrent(*note)) return;
    // The qualifier picks the library's message, since inside the class the plain name means the
    // member function.
    if (note->Message() == orv::BarReached)
        BarReached(static_cast<int>(note->First() & 0xFF));
    else if (note->Message() == ListEnded) {
        // Must precede StopAndReturn, whose PausePlay stops the player.
        ThePlayer().FinishPlayback(); // the last notes ring out
        StopAndReturn();
    }
}

void TapeWindow::BarReached(int barByte) {
    counterValue_ = static_cast<uint16_t>(barByte + 1);
    DrawCounter(counterValue_);
    // The counter has moved by now; only the score waits. After a move at 10 the next comes at 12,
    // so the score follows every second bar.
    if (!TheSettings().AnimatePlayback || counterValue_ < nextScrollBar_) return;
    nextScrollBar_ = static_cast<uint16_t>(counterValue_ + 2);
    const int bar = counterValue_ - 1;
    // Moves the song's own position too, which is why a pause leaves it here and the next
    // StartPlay begins from this bar.
    if (GoToBar(TheSong(), bar)) {
        if (workspace_) workspace_->ShowBar(bar);
    }
}

void TapeWindow::AllowEditing(bool allowed) {
    if (workspace_) workspace_->AllowEditing(allowed);
}

TapeWindow* TheTapeWindow() {
    return instance;
}

} // namespace orv
