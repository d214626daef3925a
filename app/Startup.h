#pragma once
#include <QStringList>
#include <functional>

class MainWindow;
class QWidget;

// The program's life: start-up, the main window's created / query-close / destroyed handlers, and
// the three ways the program ends (the main window's close box after the Exit question, tool bar 2's
// "Exit" without a question, and an end requested by a worker such as the installer download).

// Sets every program-wide value to its initial state ("" texts, 0 numbers, false flags).
void InitGlobals();
// The exit routine: releases the program-wide values. Writes nothing to disk.
void FreeGlobals();

// Registers the windows of the program frame (News, About, Citation, Exit, Setting, Update, ReportBug)
// by title.
void RegisterFrameWindows();

// The program's entry once QApplication exists: prepares the globals, registers the frame's windows
// and, through registerToolWindows, the tool windows, loads the main window and runs the event loop
// until the program ends. Returns 0.
int ProgramStart(const std::function<void()>& registerToolWindows);

// Makes the main window and runs its created handler. arguments: the command line after the program
// path. The window deletes itself when closed; its destruction runs OnMainWindowDestroyed.
MainWindow* LoadMainWindow(const QStringList& arguments);

// The main window's created handler: shows it, prepares the settings file, the work folder and the
// skin, opens News on a first run and opens the command line's file in the editor.
void OnMainWindowCreated(MainWindow& window, const QStringList& arguments);
// The main window's query-close handler: asks in the Exit window; true lets the window close.
bool ConfirmExit(QWidget* mainWindow);
// Before the program ends, whatever ends it: each editor with unsaved edits asks Save / Discard /
// Cancel, and the windows whose runs are still going (any window's, RunsGoingOn) are named in one
// question. True when the
// program may end; nothing asks when nothing is unsaved or running.
bool ConfirmEndingWork(QWidget* owner);
// The main window's destroyed handler: the next start shows no News.
void OnMainWindowDestroyed();

// Tool bar 2's "Exit": the next start shows no News, and the program ends at once without asking.
void ExitProgramNow();
// Ends the program with the exit code; callable from any thread (the request is passed to the GUI
// thread). The main window's destroyed handler does not run for such an end.
void RequestProgramEnd(int exitCode);
// Tests: what happens instead of ending the process; an empty function restores the real end.
void SetProgramEndHandler(std::function<void(int exitCode)> handler);
