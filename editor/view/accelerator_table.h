// ACCELERATOR, the main window's keys, as data. Character accelerators match
// the typed character, so case counts ("v" and "V" are different tools), and
// they never fire with Ctrl or Alt held. Key accelerators match a key with
// exactly its modifiers ("P" is the P key without Shift, Ctrl or Alt).
#pragma once

#include <QString>
#include <Qt>
#include <span>

namespace orv {

enum class AcceleratorKind { Character, Key };

struct AcceleratorRecord {
    AcceleratorKind kind;
    int key; // the character, or the Qt key
    Qt::KeyboardModifiers modifiers;
    int id;
};

std::span<const AcceleratorRecord> AcceleratorTable();

// The command of a key press, or 0 when no accelerator matches.
int AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// The digit key that `key` is with Shift held: a US keyboard reports Shift+3
// as '#'. Other keys are returned as they are.
int UnshiftedDigitKey(int key);

} // namespace orv
