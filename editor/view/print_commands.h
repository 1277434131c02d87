// Printer Setup and Print of the File menu, on the program's one printer.
#pragma once

class QPrinter;
class QWidget;

namespace orv {

// The printer object of the run, made on first use: the setup chooses its
// printer and page, and every Print goes to it.
QPrinter& ThePrinter();

// Printer Setup: the page set-up dialog of the printer.
void RunPrinterSetup(QWidget* owner);

// Print: the score from the bar at the start of the score window to the end,
// system by system. Refused in the Compact display; asks for the printer
// (PDF output included), shows the cancel box while printing, and afterwards
// selects the track selected before and shows the bar shown before.
void RunPrint(QWidget* owner);

} // namespace orv
