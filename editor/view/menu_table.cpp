/*
 * Describes the main window's menus as one flat run of rows, in which nesting comes only from
 * order: a row that opens a menu or submenu owns what follows until its matching End. Callers get
 * a read-only view of the rows, while the Stop entry is a record of its own outside them. The
 * command ids tie a row to the rest of the program, so the same id must come from the accelerator
 * lookup for the key that the row's text shows.
 */
#include "editor/view/menu_table.h"

#include "editor/view/command_ids.h"

namespace orv {
namespace {

using enum MenuRow;

// Each Menu and Submenu needs its own End: after item 350 the first End closes Editors and the
// second closes Tools, and dropping one would leave View nested inside Tools. The part of a text
// after the tab is only the key shown. GrayedItem rows start disabled, as Undo does until there is
// a change.
constexpr MenuRecord Table[] = {
    {Menu, 0, "&File"},
    {Item, CmdNew, "&New\tCtrl+N"},
    {Item, CmdOpen, "&Open\tCtrl+O"},
    {Item, CmdSave, "&Save\tCtrl+S"},
    {Separator, 0, ""},
    {Item, CmdMakeMidiFile, "&Make MIDI File"},
    {Item, CmdExportAudio, "Export &Audio..."},
    {Item, CmdExportMusicXml, "Export M&usicXML..."},
    {Separator, 0, ""},
    {Item, CmdPrinterSetup, "Prin&ter Setup"},
    {Item, CmdPrint, "&Print\tCtrl+P"},
    {Separator, 0, ""},
    {Item, CmdPreferences, "P&references"},
    {Separator, 0, ""},
    {Item, CmdExit, "E&xit\tCtrl+Q"},
    {End, 0, ""},

    {Menu, 0, "&Edit"},
    {GrayedItem, CmdUndo, "&Undo\tAlt+BkSp"},
    {GrayedItem, CmdRedo, "&Redo\tCtrl+Y"},
    {Separator, 0, ""},
    {GrayedItem, CmdCopy, "&Copy\tCtrl+C"},
    {GrayedItem, CmdCut, "Cu&t\tCtrl+X"},
    {Separator, 0, ""},
    {Item, CmdAnnotation, "&Annotation"},
    {Item, CmdLyrics, "&Lyrics"},
    {Item, CmdGoto, "&Goto\tCtrl+G"},
    {Item, CmdFilter, "&Filter"},
    {End, 0, ""},

    {Menu, 0, "&Tools"},
    {Submenu, 0, "&Notes"},
    {Item, 301, "&Whole\t1"},
    {Item, 302, "&Half\t2"},
    {Item, 303, "&Quarter\t3"},
    {Item, 304, "&Eighth\t4"},
    {Item, 305, "&16th\t5"},
    {Item, 306, "&32nd\t6"},
    {Item, 307, "&64th\t7"},
    {End, 0, ""},
    {Submenu, 0, "&Rests"},
    {Item, 311, "&Whole\tShift+1"},
    {Item, 312, "&Half\tShift+2"},
    {Item, 313, "&Quarter\tShift+3"},
    {Item, 314, "&Eighth\tShift+4"},
    {Item, 315, "&16th\tShift+5"},
    {Item, 316, "&32nd\tShift+6"},
    {Item, 317, "&64th\tShift+7"},
    {End, 0, ""},
    {Submenu, 0, "&Accidentals"},
    {Item, 321, "&Sharp\ts"},
    {Item, 322, "&Natural\tn d"},
    {Item, 323, "&Flat\tf"},
    {End, 0, ""},
    {Submenu, 0, "&Length Modifiers"},
    {Item, 331, "&Triplet\t,"},
    {Item, 332, "&Dot\t."},
    {Item, 333, "T&ie\tt /"},
    {End, 0, ""},
    {Item, 340, "&Select\tspace"},
    {Item, 341, "&Volumes\tv"},
    {Item, 342, "&Tempo\tr"},
    {Item, 343, "&Octave\to"},
    {Item, 344, "&Instruments\ti"},
    {Item, 345, "&Key Signature\tk"},
    {Item, 346, "Ti&me Signature\tm"},
    {Item, 347, "&Controller\tc"},
    {Submenu, 0, "&Editors"},
    {Item, 348, "&Volumes\tV"},
    {Item, 349, "&Instruments\tI"},
    {Item, 350, "&Controllers\tC"},
    {End, 0, ""},
    {End, 0, ""},

    {Menu, 0, "&View"},
    {Item, CmdZoomIn, "Zoom &In\tCtrl++"},
    {Item, CmdZoomOut, "Zoom &Out\tCtrl+-"},
    {Item, CmdActualSize, "&Actual Size\tCtrl+0"},
    {End, 0, ""},

    {Menu, 0, "&Play"},
    {Item, CmdPlay, "&Play\tP"},
    {Item, CmdTempo, "&Tempo"},
    {Item, CmdTranspose, "T&ranspose"},
    {Item, CmdAllNotesOff, "&All Notes Off"},
    {End, 0, ""},

    {Menu, 0, "&Help"},
    {Item, CmdHelpContents, "&Help Contents\tF1"},
    {Item, CmdTutorial, "&Tutorial"},
    {Separator, 0, ""},
    {Item, CmdAbout, "&About..."},
    {End, 0, ""},
};

} // namespace

std::span<const MenuRecord> MenuTable() {
    // The span takes its length from the array, which has static storage, so it stays valid after
    // the return.
    return Table;
}

// Kept apart because Stop is on the menu bar only during playback.
const MenuRecord StopMenuItem{MenuRow::Item, CmdStop, "&Stop"};

} // namespace orv
