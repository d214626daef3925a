#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

// Whether a program whose name begins with namePrefix runs as a child of this test program (an
// external program a run started): read from /proc, so a test can act once the program is there
// instead of after a guessed delay.
inline bool ChildProgramRunning(std::string_view namePrefix) {
    const pid_t self = ::getpid();
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string pid = it->path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(it->path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // pid (name) state ppid ...: the name may hold blanks and parentheses, so it ends at the last ')'.
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        long parent = 0;
        if (!(rest >> state >> parent) || parent != self || state == 'Z') continue;
        if (std::string_view(text).substr(open + 1, close - open - 1).starts_with(namePrefix)) return true;
    }
    return false;
}
