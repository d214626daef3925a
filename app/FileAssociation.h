#pragma once
#include <string>

class CancelToken;
class JobGroup;
class QWidget;

// Makes the program the one that opens files with the extensions of the list (without dots, joined
// by '|'), for the current user: writes the MIME type, the desktop entry and the default
// application (model/desktop/FileAssociation.h), then refreshes the desktop's MIME and application
// databases when their tools are installed (each given at most 30 s; a set cancel token stops them).
// It waits for the tools: call it off the GUI thread. As with the registry it replaces, a failed
// write is not reported: the caller shows what the desktop now holds. True when every file was written.
[[nodiscard]] bool SetFileAssociation(const std::string& programPath, const std::string& extensionList,
                                      const std::string& iconPath, const std::string& description,
                                      const std::string& programClass, const CancelToken* cancel = nullptr);

// The Setting window's "Set Corvidane as the default program to open Fasta file": associates ".fas"
// and the first ticked of "*.fasta", "*.fa", "*.fna", "*.faa" (boxes 选择框2 to 选择框5) on a job of
// the window's jobs, then shows the command the desktop service now finds for ".fas" in status part 0
// (状态条1). The button (按钮2) is disabled meanwhile; the window stays responsive.
void AssociateFastaTypes(QWidget* settingWindow, JobGroup& jobs);
