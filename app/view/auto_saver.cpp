/*
 * Keeps a recovery copy of unsaved music. A timer ticks once a second, and when the set interval
 * has passed SaveNow writes a snapshot unless nothing changed. Discard removes the file, also on
 * destruction, so one remains only after an abnormal end. At the next start OfferRecoveredMusic
 * gets it through TakeOrphan.
 */
#include "app/view/auto_saver.h"

#include <QMessageBox>

#include "editor/view/main_window.h"
#include "editor/view/song_history.h"
#include "music/song_document.h"
#include "notation/view/name_window.h"
#include "settings/settings.h"

namespace orv {

AutoSaver::AutoSaver(const std::string& directory, std::function<std::string()> songName,
                     QObject* parent)
    : QObject(parent), songName_(std::move(songName)) {
    place_.Open(directory);
    seconds_.setInterval(1000);
    connect(&seconds_, &QTimer::timeout, this, &AutoSaver::SecondPassed);
    if (place_.IsOpen()) seconds_.start();
}

AutoSaver::~AutoSaver() {
    Discard();
}

void AutoSaver::SecondPassed() {
    // Read at each tick, so a changed interval applies at once; zero or less stops saving and
    // restarts the count.
    const int interval = TheSettings().AutoSaveSeconds;
    if (interval <= 0) {
        elapsed_ = 0;
        return;
    }
    if (++elapsed_ < interval) return;
    elapsed_ = 0;
    SaveNow();
}

bool AutoSaver::SaveNow() {
    if (!place_.IsOpen() || blocked_) return false;
    const SongDocument& song = TheSong();
    if (!song.store.IsModified()) {
        Discard();
        return true;
    }
    if (written_ && SameSong(*written_, song)) return true;
    SongSnapshot now = TakeSnapshot(song);
    if (!WriteRecoveryFile(place_.FilePath(), now, songName_ ? songName_() : std::string()))
        return false;
    // Remembered only after a successful write, so a failed one is tried again.
    written_ = std::move(now);
    return true;
}

void AutoSaver::Discard() {
    // When blocked, the file here is an orphan that could be neither read nor set aside, so it is
    // left alone.
    if (!blocked_) place_.RemoveFile();
    written_.reset();
}

std::optional<RecoveredSong> AutoSaver::TakeOrphan() {
    // An unreadable orphan is set aside and the next one is tried.
    while (place_.ClaimOrphan()) {
        RecoveredSong song;
        if (ReadRecoveryFile(place_.FilePath(), song)) return song;
        if (!place_.SetFileAside()) {
            blocked_ = true;
            break;
        }
    }
    return std::nullopt;
}

bool OfferRecoveredMusic(MainWindow& main, AutoSaver& saver) {
    std::optional<RecoveredSong> recovered = saver.TakeOrphan();
    if (!recovered) return false;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Orvela"),
                    QStringLiteral("Orvela did not end normally. Open the music you were writing?"),
                    QMessageBox::Yes | QMessageBox::No, &main);
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes || !RestoreSnapshot(recovered->song, TheSong())) {
        saver.Discard();
        return false;
    }
    if (NameWindow* name = main.Name()) name->ShowFileName(recovered->name);
    // No file holds this music: it stays modified until it is saved.
    StartNewHistory(false);
    ShowSongAt(main, 0);
    return true;
}

} // namespace orv
