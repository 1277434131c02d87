/*
 * Keeps the command hints in one constant table and hands them out in two ways: the whole table as
 * a span, or one text by command number. Both give views of static data, so the results stay valid
 * for the life of the program and nobody frees them.
 */
#include "editor/view/hint_table.h"

#include "editor/view/command_ids.h"

namespace orv {
namespace {

// Rows may stand in any order, because the lookup compares ids; if two rows had the same id, the
// first would win. The numbered note and rest rows run in parallel, a rest being its note plus
// ten: 303 is the quarter note and 313 the quarter rest. A new row also needs a help page of its
// own number, which the help tests check.
constexpr HintRecord Table[] = {
    {CmdNew, "Erase music and start over"},
    {CmdOpen, "Load an existing music file so you can edit it"},
    {CmdSave, "Save this music in a disk file"},
    {CmdMakeMidiFile, "Write a standard MIDI file to disk"},
    {CmdExportAudio, "Write the music as a WAV audio file"},
    {CmdExportMusicXml, "Write the music for other notation programs"},
    {CmdPrinterSetup, "Select and set up the printer"},
    {CmdPrint, "Print music starting at current position"},
    {CmdPreferences, "Customize Orvela"},
    {CmdExit, "Exit from the program"},
    {CmdUndo, "Undo the last note change"},
    {CmdRedo, "Redo the last change that was undone"},
    {CmdCopy, "Copy marked music to a holding area"},
    {CmdCut, "Copy marked music to a holding area and delete the marked notes from the score"},
    {CmdPaste, "Insert music in the holding area into the score at cursor position"},
    {CmdAnnotation, "Enter text to describe this music"},
    {CmdLyrics, "Enter and edit lyrics for track 1"},
    {CmdGoto, "Change music display to start at a given bar number"},
    {CmdFilter, "Prevent display and playback of certain musical elements"},
    {301, "Select a Whole note"},
    {302, "Select a Half note"},
    {303, "Select a Quarter note"},
    {304, "Select an Eighth note"},
    {305, "Select a 16th note"},
    {306, "Select a 32nd note"},
    {307, "Select a 64th note"},
    {311, "Select a Whole rest"},
    {312, "Select a Half rest"},
    {313, "Select a Quarter rest"},
    {314, "Select an Eighth rest"},
    {315, "Select a 16th rest"},
    {316, "Select a 32nd rest"},
    {317, "Select a 64th rest"},
    {321, "Select the Sharp tool"},
    {322, "Select the Natural tool"},
    {323, "Select the Flat tool"},
    {331, "Select the Triplet tool"},
    {332, "Select the Dot tool"},
    {333, "Select the Tie tool"},
    {340, "Select the Selector tool"},
    {341, "Select the Volumes tool"},
    {342, "Select the Tempo tool"},
    {343, "Select the Octave tool"},
    {344, "Select the Instruments tool"},
    {345, "Select the Key Signature tool"},
    {346, "Select the Time Signature tool"},
    {347, "Select the Controller tool"},
    {CmdZoomIn, "Draw the score larger"},
    {CmdZoomOut, "Draw the score smaller"},
    {CmdActualSize, "Draw the score at its actual size"},
    {CmdPlay, "Play this music"},
    {CmdTempo, "Set the speed at which music is played (Tempo)"},
    {CmdTranspose, "Specify how much to transpose music when played"},
    {CmdAllNotesOff, "Turn off all stuck notes"},
    {CmdTutorial, "Become acquainted with Orvela"},
};

} // namespace

// The span refers to Table itself and carries its length, so callers can loop over it without an
// end marker.
std::span<const HintRecord> HintTable() {
    return Table;
}

// Scans from the top and stops at the first match, so 313 gives "Select a Quarter rest". An id
// without a row runs off the end, and the caller has to be ready for the null pointer.
const char* CommandHint(int id) {
    for (const HintRecord& hint : Table)
        if (hint.id == id) return hint.text;
    return nullptr;
}

} // namespace orv
