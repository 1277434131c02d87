// The numbers of the main window's commands: menu items, accelerators, the
// score's right-button menu and the hints' help contexts all use them.
#pragma once

namespace orv {

enum CommandId : int {
    CmdNew = 101,
    CmdOpen = 102,
    CmdSave = 103,
    CmdMakeMidiFile = 110,
    CmdExportAudio = 111,
    CmdExportMusicXml = 112,
    CmdPrinterSetup = 120,
    CmdPrint = 121,
    CmdPreferences = 130,
    CmdExit = 199,
    CmdUndo = 200,
    CmdCopy = 201,
    CmdCut = 202,
    CmdPaste = 203,
    CmdAnnotation = 204,
    CmdGoto = 205,
    CmdLyrics = 206,
    CmdRedo = 207,
    CmdFilter = 208,
    CmdSignatures = 209,
    CmdFirstTool = 301,
    CmdLastTool = 350,
    CmdZoomIn = 410,
    CmdZoomOut = 411,
    CmdActualSize = 412,
    CmdPlay = 610,
    CmdStop = 611,
    CmdTempo = 620,
    CmdTranspose = 630,
    CmdAllNotesOff = 640,
    CmdHelpContents = 901,
    CmdTutorial = 902,
    CmdAbout = 999,
    CmdDelete = 1001,
};

// The help page of the tutorial.
constexpr int TutorialContext = 3006;

} // namespace orv
