#pragma once
#include <string>

class QWidget;

// What the user is told when no program of the desktop could show or open a file (a desktop without a
// file manager or a viewer for its type): that nothing could, and where the file is, so it can be
// opened by hand.
void SayNothingCouldOpen(QWidget* owner, const std::string& path);
