#pragma once
#include <string>

#include "model/runs/ProcessRunner.h"

class CancelToken;

// Runs one program and returns everything it wrote to standard output and standard error, in the
// order written. With perChunk set, each chunk (at most kOutputChunkSize bytes, an arbitrary piece,
// not a line) goes first to the callback: answering true stops the reading at once, without adding
// that chunk, while the program runs on by itself (it is reaped in the background when it ends).
// An empty program path or a program that cannot start gives an empty text. A set cancel token
// kills the program's process group; the text then holds what was read until then. The exit status
// is not reported: callers judge a run by the files it wrote.
std::string RunConsoleCommand(const ProcessRequest& command, const OutputHandler& callback = {},
                              bool perChunk = false, const CancelToken* cancel = nullptr);

// The blocking console run: the same runner, waiting for the end, the output not read.
[[nodiscard]] ProcessResult RunConsoleAndWait(const ProcessRequest& command, const CancelToken* cancel = nullptr);
