#pragma once
#include <string>

#include "model/desktop/ProgramFolder.h"

// Points the program folder somewhere for a test scope and puts the previous one back.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const std::string& folder) : previous_(ProgramFolder()) { SetProgramFolder(folder); }
    ~ScopedProgramFolder() { SetProgramFolder(previous_); }
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

private:
    std::string previous_;
};
