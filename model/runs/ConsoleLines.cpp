/*
 * Feeds chunks through Add and closes with Finish; afterReturn_ carries a pending CR across
 * chunks.
 */
#include "model/runs/ConsoleLines.h"

void ConsoleLines::Add(std::string_view chunk) {
    for (const char c : chunk) {
        if (afterReturn_) {
            afterReturn_ = false;
            if (c == '\n') {
                Emit();
                continue;
            }
            line_.clear();  // the program redraws the line
        }
        if (c == '\r') afterReturn_ = true;
        else if (c == '\n') Emit();
        else line_ += c;
    }
}

void ConsoleLines::Finish() {
    afterReturn_ = false;
    Emit();
}

void ConsoleLines::Emit() {
    // Lines holding only spaces are dropped. line_ is cleared after the move because a moved-from
    // string's contents are unspecified.
    if (line_.find_first_not_of(' ') != std::string::npos && onLine_) onLine_(std::move(line_));
    line_.clear();
}
