#include "playback/view/tape_window.h"

#include <QToolButton>

#include "editor/view/notes_window.h"
#include "music/song_document.h"
#include "music/track_walker.h"
#include "playback/view/qt_player_ui.h"
#include "timerlib/ritmel.h"

namespace orv {
namespace {
TapeWindow* instance = nullptr;
} // namespace

TapeWindow::TapeWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Tape"));
    setGeometry(143, 5, 204, 30);
    instance = this;
    // Plain Play and Stop until the transport buttons are drawn here.
    auto* play = new QToolButton(this);
    play->setText(QStringLiteral("Play"));
    play->setGeometry(34, 0, 34, 30);
    connect(play, &QToolButton::clicked, this, [] { ThePlayer().StartPlayback(); });
    auto* stop = new QToolButton(this);
    stop->setText(QStringLiteral("Stop"));
    stop->setGeometry(68, 0, 34, 30);
    connect(stop, &QToolButton::clicked, this, [] { ThePlayer().StopPlayback(); });
}

TapeWindow::~TapeWindow() {
    ThePlayer().ShutDown();
    if (instance == this) instance = nullptr;
}

void TapeWindow::customEvent(QEvent* event) {
    const NotificationEvent* note = AsNotification(event);
    if (note && note->Message() == ListEnded) ThePlayer().StopPlayback();
}

void TapeWindow::StartPlay() {
    ThePlayer().StartPlayback();
}

void TapeWindow::PausePlay() {
    ThePlayer().StopPlayback();
}

void TapeWindow::MoveToBar(int n) {
    if (n < 0) return; // the Go To Bar dialog comes with the transport buttons
    GoToBar(TheSong(), n);
    if (NotesWindow* notes = TheNotesWindow()) notes->ShowBar(n);
}

bool TapeWindow::IsPlaying() const {
    return ThePlayer().Running();
}

TapeWindow* TheTapeWindow() {
    return instance;
}

} // namespace orv
