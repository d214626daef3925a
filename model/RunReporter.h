#pragma once
#include <string>

class CancelToken;

// What a feature's Run tells its window. Qt-free: the window implements it by posting every call
// to the GUI thread in order; tests record the calls.
class RunReporter {
public:
    virtual ~RunReporter() = default;
    virtual void currentItem(int index) = 0;         // make a list item current (0-based)
    virtual void status(std::string text) = 0;       // status part 0; a "set", may be coalesced
    virtual void log(std::string text) = 0;          // appended to the log box as it is; never coalesced
    virtual void outputAdded(std::string path) = 0;  // appended unticked to the file list
    virtual bool cancelled() const = 0;              // checked between files and in long loops
    // The token behind cancelled(), for calls that wait inside (an external program); may be null.
    virtual const CancelToken* cancelToken() const { return nullptr; }
};

// A reporter that drops everything: for callers that only want the files.
class SilentReporter : public RunReporter {
public:
    void currentItem(int) override {}
    void status(std::string) override {}
    void log(std::string) override {}
    void outputAdded(std::string) override {}
    bool cancelled() const override { return false; }
};
