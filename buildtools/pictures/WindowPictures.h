#pragma once
#include <QString>

class QWidget;

// A picture of the main window and of every window in the registry, as each opens: the file name is
// the title without "Corvidane::" ("Corvidane::Sort::Classification" gives Sort_Classification.png);
// the further pages of a window's tabs get "-2", "-3", ... The editor's windows open over an editor
// holding the demo file, the Cmp2Seq Input dialog over the Cmp2Seq window. Returns the names written.
QStringList SaveEveryWindow(const QString& folder, const QString& demoFile);

// The picture name of a window title.
QString PictureName(const QString& title);
