// The main window's keyboard: keys that move the mouse pointer over the
// score and edit at it, so music can be written without the mouse.
#pragma once

class QKeyEvent;

namespace orv {

class MainWindow;

// Carries out the key's action; false when the key has none here, and for
// every key while music plays.
bool HandleScoreKey(MainWindow& main, const QKeyEvent& key);

} // namespace orv
