#pragma once

class QRect;
class QWidget;

// A window opens within the screen it opens on. One that would be larger than the screen's free area
// (the desktop's panels taken off, room left for the title bar the desktop draws) is given the size
// of that area, as far as its contents let it shrink, and its corner inside it: on a laptop screen of
// 1366 x 768 a tall window's status line, where a run's ending is written, stays on the screen. A
// window that fits keeps its size and its place.
void FitOnScreen(QWidget* window, const QRect& available);
// On the screen of the window's owner (the primary screen for a window without one).
void FitOnScreen(QWidget* window);
