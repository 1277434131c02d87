// Kept apart from the printout itself, which draws on any paged device: the
// batch PDF export prints without Qt's printing library.
#include <QPrinter>

#include "notation/view/score_printing.h"

namespace orv {

PageChoice PageChoiceOf(const QPrinter& printer) {
    PageChoice choice;
    if (printer.printRange() == QPrinter::PageRange) {
        choice.from = printer.fromPage();
        choice.to = printer.toPage();
    }
    choice.lastFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    return choice;
}

} // namespace orv
