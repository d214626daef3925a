#pragma once
#include <string>

#include "model/ProgramFolder.h"

// Points the program folder elsewhere for one scope and puts the previous one back.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const std::string& folder) : saved_(ProgramFolder()) { SetProgramFolder(folder); }
    ~ScopedProgramFolder() { SetProgramFolder(saved_); }
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

private:
    std::string saved_;
};
