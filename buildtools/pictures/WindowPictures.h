#pragma once
#include <QString>

class QWidget;

// A picture of the main window and of every window in the registry, as each opens: the file name is
// the title without "Corvidane::" ("Corvidane::Sort::Classification" gives Sort_Classification.png);
// the further pages of a window's tabs get "-2", "-3", ... The editor (with its pages) and its windows
// show the demo file once it is read in, the Cmp2Seq Input dialog opens over the Cmp2Seq window; each
// picture waits until its window's work is done (NotReadyForPicture). Returns the names written.
QStringList SaveEveryWindow(const QString& folder, const QString& demoFile);

// The picture name of a window title.
QString PictureName(const QString& title);
