// "Track Setup": the MIDI channel, clef, instrument, master volume, stereo
// position and transpose of one track. A channel's program, volume and pan
// come from the lowest track that uses it, so on the other tracks of that
// channel those controls are disabled and a note names the track.
#pragma once

#include <QString>

#include "ui/centered_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace orv {

struct SongDocument;

class TrackSetupDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1002;
    enum Control {
        TitleText = 101,
        ChannelField,
        ClefList,
        ProgramField,
        VolumeField,
        VolumeBar,
        PanField,
        PanBar,
        TransposeField,
        TransposeBar,
        OwnerNote,
        InstrumentList
    };

    TrackSetupDialog(QWidget* parent, SongDocument& song, int track);

    // Stores the fields into the track's setup, as they stand.
    void Apply();

  protected:
    // A channel outside 1..16 is refused with a message; the dialog stays.
    bool Validate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowOwner(int channel);
    void ProgramLeft();
    void InstrumentChosen(const QString& name);
    QScrollBar* AddBar(int id, int y, int low, int high, int step, QLineEdit* field);

    SongDocument& song_;
    int track_;
    QLabel* owner_;
    QLineEdit* channel_;
    QComboBox* clef_;
    QLineEdit* program_;
    QComboBox* instruments_;
    QLineEdit* volume_;
    QScrollBar* volumeBar_;
    QLineEdit* pan_;
    QScrollBar* panBar_;
    QLineEdit* transpose_;
    QScrollBar* transposeBar_;
};

// Runs the dialog for track 0..7 of the song and redraws the score after OK.
void ShowTrackSetup(QWidget* owner, int track);

} // namespace orv
