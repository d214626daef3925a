/*
 * Throttles a FASTA scan's reports. Each observer call stores its newest value, or appends its log
 * text, and sendWhenDue passes everything held to the RunReporter only when 50 ms have gone by
 * since the last send. Whatever is held after the last report waits for flush, so the scan's
 * caller must flush at the end. ReportScanOutcome turns a scan's end into fileFailed or
 * outputFailed.
 */
#include "batch/filter/ScanReports.h"

namespace {
constexpr std::chrono::milliseconds kInterval{50};
}

void ScanReports::headerExamined(std::string_view header) {
    header_.assign(header);
    headerHeld_ = true;
    sendWhenDue();
}

void ScanReports::matched(int count, int total) {
    count_ = count;
    total_ = total;
    countHeld_ = true;
    sendWhenDue();
}

void ScanReports::logLine(std::string text) {
    log_ += text;
    sendWhenDue();
}

void ScanReports::statusText(std::string text) {
    status_ = std::move(text);
    statusHeld_ = true;
    sendWhenDue();
}

void ScanReports::sendWhenDue() {
    const auto now = std::chrono::steady_clock::now();
    // Example: reports 20 and 40 ms after a send are held, and one at 55 ms sends all three
    // together.
    if (now - lastSent_ < kInterval) return;
    lastSent_ = now;
    flush();
}

void ScanReports::flush() {
    // The moved-from log is cleared because its content after the move is unspecified.
    if (!log_.empty()) {
        reporter_.log(std::move(log_));
        log_.clear();
    }
    if (statusHeld_) reporter_.status(status_);
    if (countHeld_) reporter_.progress(count_, total_);
    if (headerHeld_) reporter_.detail(header_);
    statusHeld_ = countHeld_ = headerHeld_ = false;
}

bool ReportScanOutcome(ScanOutcome outcome, const FastaStreamScanner& scanner, const std::string& input,
                       const std::string& output, RunReporter& reporter) {
    switch (outcome) {
        case ScanOutcome::Written:
            return true;
        case ScanOutcome::InputUnreadable:
            reporter.fileFailed(input, "cannot read");
            break;
        case ScanOutcome::InputChanged:
            reporter.fileFailed(input, ChangedWhileReadReason);
            break;
        case ScanOutcome::OutputUnwritable:
            reporter.outputFailed(input, output, scanner.OutputFailure());
            break;
        // Nothing to write and cancelled both give false with no report.
        case ScanOutcome::NothingToWrite:
        case ScanOutcome::Cancelled:
            break;
    }
    return false;
}
