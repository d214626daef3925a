// The streamed name-list and keyword scans: a file and a pipe fed in arbitrary chunks give the same
// output, and both give what a plain reading of the file by the scanner's rule gives (the indexed
// name lookup answers as the walk over the list does).
// Input: one byte that shapes the pipe's chunks, one byte of options, the name list (to a NUL byte,
// one name a line), then the file's bytes.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/sequences/FastaStreamScanner.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/Sequence.h"
#include "model/basics/TextCleaning.h"

namespace {

enum class Scan { Extract, Remove, Keyword };

struct Request {
    Scan scan = Scan::Extract;
    bool reverseComplement = false;
    std::vector<std::string> names;  // the keyword is the first line
};

std::string Run(const Request& request, const std::string& input, const std::string& output) {
    FastaStreamScanner scanner;
    FUZZ_CHECK(scanner.Open(input), "the input opens");
    FastaScanObserver observer;
    const int options = request.reverseComplement ? FastaStreamScanner::kReverseComplement : 0;
    ScanOutcome outcome = ScanOutcome::InputUnreadable;
    if (request.scan == Scan::Extract) {
        outcome = scanner.ExtractIds(request.names, options, output, observer);
    } else if (request.scan == Scan::Remove) {
        outcome = scanner.RemoveIds(request.names, options, output, observer);
    } else {
        std::string keyword = request.names.empty() ? std::string() : request.names.front();
        outcome = scanner.ExtractByKeyword(keyword, output, observer, false);
    }
    // A scan that found nothing to write leaves no file: what it gave is empty.
    if (outcome == ScanOutcome::NothingToWrite) return "";
    FUZZ_CHECK(outcome == ScanOutcome::Written, "a readable input is scanned whole");
    return ReadWholeFile(output).value_or("<unreadable>");
}

// The same scan through a pipe written in chunks of sizes drawn from the seed.
std::string ThroughPipe(const Request& request, std::string_view bytes, unsigned seed) {
    const fuzz::ChunkedPipe pipe(bytes, seed, 300);
    return Run(request, pipe.Path(), fuzz::File("piped.out"));
}

// The file as the scanner's rule reads it: it ends at a NUL or 0x1A byte, lines end at LF and lose one
// CR before it, a last line without LF counts, and a line holding '>' anywhere is a header.
std::vector<std::string> Lines(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find_first_of(std::string_view("\0\x1A", 2)));
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const size_t lf = bytes.find('\n');
        std::string line(bytes.substr(0, lf));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    }
    return lines;
}

struct Record {
    std::string header;
    std::vector<std::string> lines;
};

std::vector<Record> Records(std::string_view bytes) {
    std::vector<Record> records;
    for (std::string& line : Lines(bytes)) {
        if (line.find('>') != std::string::npos)
            records.push_back({std::move(line), {}});
        else if (!records.empty())
            records.back().lines.push_back(std::move(line));
    }
    return records;
}

// Appends the record as the scan writes it; true when what it wrote holds a residue.
bool Append(std::string& out, const Record& record, bool reverseComplement) {
    out += record.header + "\r\n";
    bool held = false;
    if (!reverseComplement) {
        for (const std::string& line : record.lines) {
            held = held || HoldsResidue(line);
            out += line + "\r\n";
        }
        return held;
    }
    std::string residues;
    for (const std::string& line : record.lines) residues += line;
    CleanResidueText(residues);
    const std::string reversed = ReverseComplementText(residues);
    out += reversed + "\r\n";
    return HoldsResidue(reversed);
}

bool ContainsFolded(std::string_view text, std::string_view needle) {
    std::string foldedText(text), foldedNeedle(needle);
    for (char& c : foldedText) c = AsciiLower(c);
    for (char& c : foldedNeedle) c = AsciiLower(c);
    return foldedText.find(foldedNeedle) != std::string::npos;
}

// What the scan writes: "" (no file) when no record it selects holds a residue.
std::string Expected(const Request& request, std::string_view bytes) {
    const std::vector<Record> records = Records(bytes);
    std::string out;
    bool held = false;
    if (request.scan == Scan::Keyword) {
        std::string keyword(TrimBlanks(request.names.empty() ? std::string() : request.names.front()));
        if (!keyword.empty() && keyword.front() == '>') keyword.erase(0, 1);
        for (const Record& record : records)
            if (ContainsFolded(record.header, keyword)) held = Append(out, record, false) || held;
        return held ? out : "";
    }
    // The list walked in full for every header; an extraction takes each name out once it matched.
    std::vector<std::string> remaining = ScannerIdentifierList(request.names);
    if (request.scan == Scan::Extract && remaining.empty()) return out;
    bool lastWritten = false;
    for (const Record& record : records) {
        const int found = FindHeaderInIdList(remaining, record.header);
        const bool write = request.scan == Scan::Remove ? found < 0 : found >= 0;
        if (write) held = Append(out, record, request.reverseComplement) || held;
        lastWritten = write;
        if (request.scan == Scan::Extract && found >= 0) {
            remaining.erase(remaining.begin() + (found - 1));
            if (remaining.empty()) break;
        }
    }
    if (request.scan == Scan::Remove && lastWritten && !request.reverseComplement) out += "\r\n";
    return held ? out : "";
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf - start));
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const unsigned seed = input.Byte();
    const unsigned options = input.Byte();
    Request request;
    request.scan = static_cast<Scan>(options % 3);
    request.reverseComplement = (options & 4) != 0;
    request.names = SplitLines(input.Text());
    const std::string_view bytes = input.Rest();

    const std::string path = fuzz::Write("in.fas", bytes);
    const std::string fromFile = Run(request, path, fuzz::File("file.out"));
    FUZZ_CHECK(fromFile == Expected(request, bytes), "the scan writes the records the file's lines select");
    FUZZ_CHECK(ThroughPipe(request, bytes, seed) == fromFile, "a pipe fed in chunks gives the file's output");
    return 0;
}
