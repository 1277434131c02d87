/*
 * Turns a key press into a command number by searching one constant table. The event is first
 * reduced to a key, with digit keys recognised by their place on the keyboard, then its modifiers
 * are masked and the table is searched, Key records before Character records. Nothing is stored
 * between presses, and 0 means no command.
 */
#include "editor/view/accelerator_table.h"

#include <QKeyEvent>

#include "editor/view/command_ids.h"

namespace orv {
namespace {

using enum AcceleratorKind;

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// Within one kind the first matching record wins, so a key and modifier pair should appear once.
// Several records may share an id, as Ctrl+Z and Alt+Backspace do.
constexpr AcceleratorRecord Table[] = {
    {Key, Qt::Key_N, Ctrl, CmdNew},
    {Key, Qt::Key_O, Ctrl, CmdOpen},
    {Key, Qt::Key_S, Ctrl, CmdSave},
    {Key, Qt::Key_P, Ctrl, CmdPrint},
    {Key, Qt::Key_Q, Ctrl, CmdExit},
    {Key, Qt::Key_Backspace, Alt, CmdUndo},
    {Key, Qt::Key_Z, Ctrl, CmdUndo},
    {Key, Qt::Key_Y, Ctrl, CmdRedo},
    {Key, Qt::Key_Z, Ctrl | Shift, CmdRedo},
    {Key, Qt::Key_C, Ctrl, CmdCopy},
    {Key, Qt::Key_Insert, Ctrl, CmdCopy},
    {Key, Qt::Key_X, Ctrl, CmdCut},
    {Key, Qt::Key_Delete, Shift, CmdCut},
    {Key, Qt::Key_V, Ctrl, CmdPaste},
    {Key, Qt::Key_Insert, Shift, CmdPaste},
    {Key, Qt::Key_G, Ctrl, CmdGoto},
    // Plus is Shift+= on many keyboards, and = alone where it shares the key.
    {Key, Qt::Key_Plus, Ctrl, CmdZoomIn},
    {Key, Qt::Key_Plus, Ctrl | Shift, CmdZoomIn},
    {Key, Qt::Key_Equal, Ctrl, CmdZoomIn},
    {Key, Qt::Key_Minus, Ctrl, CmdZoomOut},
    {Key, Qt::Key_0, Ctrl, CmdActualSize},
    {Character, '1', None, 301},
    {Character, '2', None, 302},
    {Character, '3', None, 303},
    {Character, '4', None, 304},
    {Character, '5', None, 305},
    {Character, '6', None, 306},
    {Character, '7', None, 307},
    {Key, Qt::Key_1, Shift, 311},
    {Key, Qt::Key_2, Shift, 312},
    {Key, Qt::Key_3, Shift, 313},
    {Key, Qt::Key_4, Shift, 314},
    {Key, Qt::Key_5, Shift, 315},
    {Key, Qt::Key_6, Shift, 316},
    {Key, Qt::Key_7, Shift, 317},
    {Character, 's', None, 321},
    {Character, 'n', None, 322},
    {Character, 'd', None, 322},
    {Character, 'f', None, 323},
    {Character, ',', None, 331},
    {Character, '.', None, 332},
    {Character, 't', None, 333},
    {Character, '/', None, 333},
    {Character, ' ', None, 340},
    {Character, 'v', None, 341},
    {Character, 'r', None, 342},
    {Character, 'o', None, 343},
    {Character, 'i', None, 344},
    {Character, 'k', None, 345},
    {Character, 'm', None, 346},
    {Character, 'c', None, 347},
    {Character, 'V', None, 348},
    {Character, 'I', None, 349},
    {Character, 'C', None, 350},
    {Key, Qt::Key_P, None, CmdPlay},
    {Key, Qt::Key_F1, None, CmdHelpContents},
};

// Other modifier bits are dropped before comparing. Qt marks keypad keys with one of its own, and
// without this mask Ctrl+0 on the keypad would not equal plain Ctrl.
constexpr Qt::KeyboardModifiers Held = Shift | Ctrl | Alt;

// The X and Wayland key codes of the top row, 1 to 9 and then 0 (the kernel's
// key numbers 2..11, plus 8).
constexpr quint32 TopRowFirst = 10;
constexpr quint32 TopRowLast = 19;

// Expects modifiers already masked with Held. A Character record ignores Shift, because the typed
// text already shows its effect: 'v' gives 341 and 'V' gives 348. Empty or longer text matches no
// Character record.
bool Matches(const AcceleratorRecord& a, int key, Qt::KeyboardModifiers held, const QString& text) {
    if (a.kind == Character)
        return !(held & (Ctrl | Alt)) && text.size() == 1 && text[0].unicode() == a.key;
    return held == a.modifiers && key == a.key;
}

} // namespace

std::span<const AcceleratorRecord> AcceleratorTable() {
    return Table;
}

int DigitOfKey(int key, quint32 nativeScanCode) {
    // The scan code goes before the reported key. Code 10 gives 1, 18 gives 9, and 19 gives 10 %
    // 10 = 0.
    if (nativeScanCode >= TopRowFirst && nativeScanCode <= TopRowLast)
        return int(nativeScanCode - TopRowFirst + 1) % 10;
    return key >= Qt::Key_0 && key <= Qt::Key_9 ? key - Qt::Key_0 : -1;
}

int DigitOfKey(const QKeyEvent& event) {
    return DigitOfKey(event.key(), event.nativeScanCode());
}

int AcceleratorKeyOf(const QKeyEvent& event) {
    const int digit = DigitOfKey(event);
    return digit >= 0 ? Qt::Key_0 + digit : event.key();
}

int AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    const Qt::KeyboardModifiers held = modifiers & Held;
    // Two full passes, so table order cannot let a character win over a key. With Shift, the 1 key
    // and the text "1", the first pass returns 311 before the '1' record could give 301.
    for (AcceleratorKind kind : {Key, Character})
        for (const AcceleratorRecord& a : Table)
            if (a.kind == kind && Matches(a, key, held, text)) return a.id;
    return 0;
}

int AcceleratorCommand(const QKeyEvent& event) {
    return AcceleratorCommand(AcceleratorKeyOf(event), event.modifiers(), event.text());
}

} // namespace orv
