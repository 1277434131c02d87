// "Preferences": the gray of the other tracks' notes, the MIDI output device,
// the score layout, the two note-entry and playback switches, the timer
// resolution and how often unsaved music is kept for recovery. Changes stay in
// memory; they reach the settings file at exit.
#pragma once

#include "settings/settings.h"
#include "ui/centered_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QScrollBar;

namespace orv {

class PreferencesDialog : public CenteredDialog {
    Q_OBJECT
  public:
    static constexpr int HelpContext = 1001;
    enum Control {
        ShadeNumber = 101,
        ShadeBar,
        DeviceList,
        DisplayList,
        PersistentBox,
        AnimateBox,
        ResolutionField = 108,
        AutoSaveField = 109
    };

    // `devices` are the output devices' names, device 0 first; an empty name
    // is a device whose name could not be had, and it is left out of the list.
    PreferencesDialog(QWidget* parent, const Settings& settings, const DeviceNames& devices);

    // Stores the controls into `settings`, as OK does.
    void Apply(Settings& settings) const;

    // The gray last shown as the shade sample.
    int SampleShade() const { return sampleShade_; }

  private:
    void ShadeNumberLeft();
    void ShadeBarAction(int action);
    void ShowSample(int shade);

    QLineEdit* shadeNumber_;
    QScrollBar* shadeBar_;
    QComboBox* devices_;
    QComboBox* display_;
    QCheckBox* persistent_;
    QCheckBox* animate_;
    QLineEdit* resolution_;
    QLineEdit* autoSave_;
    int sampleShade_ = -1;
};

// Runs the dialog on the program's settings and, after OK, redraws the score
// so that a new shade or layout shows at once. The player picks up the device
// and the resolution when it next starts.
void ShowPreferences(QWidget* owner);

} // namespace orv
