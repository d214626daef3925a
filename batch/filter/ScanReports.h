#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "model/sequences/FastaStreamScanner.h"
#include "model/runs/RunReporter.h"

// Passes a scan's reports on to a run's reporter: its log lines, status texts and match counts
// (as progress), the header line in hand as the detail, and the cancel. What comes faster than the
// eye can follow is held back and sent together at most every 50 ms, newest count, status and
// header only, every log line kept; so a file of a million records, or a list matching most of
// them, does not flood the window.
class ScanReports : public FastaScanObserver {
public:
    explicit ScanReports(RunReporter& reporter) : reporter_(reporter) {}

    void headerExamined(std::string_view header) override;
    void matched(int count, int total) override;
    void logLine(std::string text) override;
    void statusText(std::string text) override;
    bool cancelled() const override { return reporter_.cancelled(); }

    // Sends what is held back: the log, then the status, the count and the header.
    void flush();

private:
    void sendWhenDue();

    RunReporter& reporter_;
    std::string log_;
    std::string status_;
    std::string header_;
    int count_ = 0;
    int total_ = 0;
    bool statusHeld_ = false;
    bool countHeld_ = false;
    bool headerHeld_ = false;
    std::chrono::steady_clock::time_point lastSent_{};
};

// Reports a scan that did not write its output (fileFailed with "cannot read" or ChangedWhileReadReason
// for the input, outputFailed with the scanner's OutputFailure for the output; a scan that had nothing
// to write is the caller's to report); true when the output was written.
bool ReportScanOutcome(ScanOutcome outcome, const FastaStreamScanner& scanner, const std::string& input,
                       const std::string& output, RunReporter& reporter);
