#pragma once

#include <chrono>

class TJvCreateProcess;

// How long the window the player draws into waits for a player that was
// asked to quit. The player lets go of that window as it quits; a window
// destroyed under it earns X11 errors (BadWindow, BadGC) from the player.
inline constexpr std::chrono::milliseconds PlayerWindowGrace{1500};

// How long a player that was asked to quit may take before its pipes are
// taken away from it.
inline constexpr std::chrono::milliseconds PlayerQuitGrace{3000};

// Asks the player to quit and waits up to PlayerWindowGrace for its end,
// handling no user input meanwhile, so that its window is still there while
// it quits. A player that takes longer is let go without anyone waiting: the
// runner leaves its window, reports to nobody and frees itself once the
// player has ended. A player that ignores the request loses its input and
// output after PlayerQuitGrace, which ends a player that keeps writing
// status lines. A runner that watches nothing is left alone.
void LetPlayerEnd(TJvCreateProcess* runner);
