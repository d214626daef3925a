#pragma once
#include <string>
#include <utility>

// Whether a step that can fail worked, and why not when it did not: a text that reads after the
// thing it is about ("cannot write /x/Corvidane.ini: Permission denied").
class [[nodiscard]] Outcome {
public:
    static Outcome Done() { return Outcome(); }
    static Outcome Failed(std::string why) { return Outcome(std::move(why)); }
    // "<what>: <the system's text for error>"; "<what>" alone when error is 0.
    static Outcome FailedWithError(const std::string& what, int error);

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& why() const { return why_; }

private:
    Outcome() = default;
    explicit Outcome(std::string why) : failed_(true), why_(std::move(why)) {}

    bool failed_ = false;
    std::string why_;
};

// The system's text for an errno value ("Permission denied").
std::string ErrorText(int error);
