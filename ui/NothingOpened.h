#pragma once
#include <string>

#include "model/desktop/DesktopServices.h"

class QWidget;

// What the user is told when no program of the desktop could show or open a file or an address (a
// desktop without a file manager, a viewer for its type or a browser): that nothing could, where the
// file or the address is, so it can be opened by hand, and what the desktop said.
void SayNothingCouldOpen(QWidget* owner, const std::string& place, const std::string& reason);

// An answer for `tries` requests to the desktop about one place (a path or an address): once every one
// of them has failed, says so over the owner, while it is still open. Any one that worked says nothing.
DesktopAnswer SayIfNothingOpens(QWidget* owner, const std::string& place, int tries = 1);
