#pragma once
#include <functional>
#include <string>
#include <string_view>

// Turns a program's console output, which redraws its progress line with CR again and again, into
// the lines a terminal would end up showing: a CR not followed by LF starts the line afresh, LF (or
// CR LF) ends it. Empty lines are skipped. Chunks may split lines and CR LF pairs anywhere.
class ConsoleLines {
public:
    explicit ConsoleLines(std::function<void(std::string line)> onLine) : onLine_(std::move(onLine)) {}
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    void Add(std::string_view chunk);
    // Hands over the line in progress, if any: call it when the program has ended.
    void Finish();

private:
    void Emit();

    std::function<void(std::string)> onLine_;
    std::string line_;
    bool afterReturn_ = false;  // a CR was read and the next byte decides what it meant
};
