// Autosave and recovery of unsaved music. While the song is modified it is
// written, every AutoSaveSeconds seconds, to this program's recovery file with
// the name it is shown under. The file goes when the song reaches a state that
// a file holds (Save, New, Open) and when the program ends through its own
// Exit; after a crash it stays, and the next start offers its music.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "history/recovery_file.h"
#include "history/recovery_place.h"

namespace orv {

class MainWindow;

class AutoSaver : public QObject {
    Q_OBJECT
  public:
    // Takes a place in `directory`; without one nothing is ever written.
    // `songName` gives the name the song is shown under.
    AutoSaver(const std::string& directory, std::function<std::string()> songName,
              QObject* parent = nullptr);
    // The program ends normally: its recovery file goes.
    ~AutoSaver() override;

    bool IsActive() const { return place_.IsOpen(); }
    const RecoveryPlace& Place() const { return place_; }

    // Counts one second; every AutoSaveSeconds of them (0: never) the song is
    // looked at. A timer calls it once a second.
    void SecondPassed();
    // Writes a modified song when it differs from what was written last;
    // removes the file once the song is unmodified. False when a write failed.
    bool SaveNow();
    // The recovery file is not needed any more.
    void Discard();

    // The music of a program that did not end normally, taken over into this
    // program's place; a file that cannot be read is set aside and the next
    // one is tried.
    std::optional<RecoveredSong> TakeOrphan();

  private:
    RecoveryPlace place_;
    std::function<std::string()> songName_;
    QTimer seconds_;
    int elapsed_ = 0;
    std::optional<SongSnapshot> written_;
    // An unreadable file that could not be set aside sits in this place: it
    // is neither written over nor removed.
    bool blocked_ = false;
};

// At start: when a program that did not end normally left music behind, asks
// whether to open it. Yes puts it into the song under its old name, modified,
// with a new history, and returns true; No removes it.
bool OfferRecoveredMusic(MainWindow& main, AutoSaver& saver);

} // namespace orv
