// ACCELERATOR, the main window's keys, as data. Character accelerators match
// the typed character, so case counts ("v" and "V" are different tools), and
// they never fire with Ctrl or Alt held. Key accelerators match a key with
// exactly its modifiers ("P" is the P key without Shift, Ctrl or Alt).
#pragma once

#include <QString>
#include <Qt>
#include <span>

class QKeyEvent;

namespace orv {

enum class AcceleratorKind { Character, Key };

struct AcceleratorRecord {
    AcceleratorKind kind;
    int key; // the character, or the Qt key
    Qt::KeyboardModifiers modifiers;
    int id;
};

std::span<const AcceleratorRecord> AcceleratorTable();

// The command of a key press, or 0 when no accelerator matches. `key` is the
// key as AcceleratorKeyOf gives it. Key accelerators are tried before
// character ones: Shift and the 1 key is the whole rest also where that key
// types '1' only with Shift.
int AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers, const QString& text);
int AcceleratorCommand(const QKeyEvent& event);

// The digit 0..9 of a digit key, -1 for any other. A key of the top row is
// known by its place on the keyboard (its scan code), whatever the layout
// makes it type: Shift+2 gives '"' on a German keyboard, and the French 1 key
// gives '&' without Shift. A key reported as a digit counts too (the keypad,
// and events that carry no scan code).
int DigitOfKey(int key, quint32 nativeScanCode);
int DigitOfKey(const QKeyEvent& event);

// The key as the key accelerators see it: a digit key is Qt::Key_0..Key_9.
int AcceleratorKeyOf(const QKeyEvent& event);

} // namespace orv
