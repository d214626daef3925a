#include "model/runs/RunConsoleCommand.h"

std::string RunConsoleCommand(const ProcessRequest& command, const OutputHandler& callback, bool perChunk,
                              const CancelToken* cancel) {
    std::string output;
    if (command.program.empty()) return output;
    const bool handChunks = perChunk && callback;
    // The combined output is the whole result: a program that did not start gave none.
    static_cast<void>(RunProcess(
        command,
        [&](std::string_view chunk) {
            if (handChunks && callback(chunk)) return true;
            output.append(chunk);
            return false;
        },
        cancel));
    return output;
}

ProcessResult RunConsoleAndWait(const ProcessRequest& command, const CancelToken* cancel) {
    return RunProcess(command, {}, cancel);
}
