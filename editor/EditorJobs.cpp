// The editor's work on workers: the too-short screen and the fetch of a dropped web address.
#include <QPushButton>

#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "ui/BackgroundJob.h"
#include "ui/JobGroup.h"

void EditorWindow::StartTooShortFilter() {}
void EditorWindow::StopTooShortFilter() {}
bool EditorWindow::tooShortFilterRunning() const { return tooShortJob_ && tooShortJob_->isRunning(); }
void EditorWindow::FetchDroppedUrl(const QString&) {}
bool EditorWindow::fetching() const { return fetches_->pending(); }
