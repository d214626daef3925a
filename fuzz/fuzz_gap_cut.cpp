// The gap page's cut: the records it reads all come out, under their headers, each residue line on
// its own line (a cut never makes a residue line read back as a header, by the gap page's rule or by
// the program's), and a second cut of the output removes nothing more.
// Input: one byte of options (region, mode, threshold), then the file's bytes.

#include <vector>

#include "batch/filter/GapCutRun.h"
#include "fuzz/FuzzSupport.h"
#include "model/files/FastaHeaderLine.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/SequenceSet.h"

namespace {

// The file's lines by the gap page's rule: a line ends at LF, NUL or 0x1A, and a CR ending it goes.
std::vector<std::string> GapLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (const char c : bytes) {
        if (c == '\n' || c == '\0' || c == '\x1A') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
            open = false;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// The header lines as the cut writes them back: as read, a CR inside turned into a blank.
std::vector<std::string> Headers(std::string_view bytes) {
    std::vector<std::string> headers;
    for (std::string& line : GapLines(bytes)) {
        if (!IsHeaderByFirstByte(line)) continue;
        for (char& c : line)
            if (c == '\r') c = ' ';
        headers.push_back(std::move(line));
    }
    return headers;
}

// The same bytes with every '>' of a residue line turned into another letter, so that no cut can
// leave a record's residues beginning with one (the writer would drop it, and the record's letters
// would no longer stand in their columns).
std::string WithoutMarksInResidues(std::string_view bytes) {
    std::string out(bytes);
    bool lineStart = true, header = false;
    for (char& c : out) {
        if (lineStart) header = c == '>';
        lineStart = c == '\n' || c == '\0' || c == '\x1A';
        if (c == '>' && !header) c = 'x';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const unsigned options = input.Byte();
    const GapRegion region = (options & 1) ? GapRegion::AllColumns : GapRegion::Ends;
    const GapCutMode mode = static_cast<GapCutMode>(1 + (options >> 1) % 3);
    const float thresholds[] = {0.25f, 0.0f, 0.5f, 1.0f, -1.0f, 0.75f};
    const float threshold = thresholds[(options >> 3) % 6];
    const auto cut = [&](const std::string& in, const std::string& out) {
        return region == GapRegion::AllColumns ? CutGapColumnsAll(in, out, threshold, mode)
                                               : CutGapColumnsAtEnds(in, out, threshold, mode);
    };

    const std::string_view bytes = input.Rest();
    const std::string path = fuzz::Write("in.fas", bytes);
    const std::string output = fuzz::File("out.fas");
    std::remove(output.c_str());
    const GapCutOutcome first = cut(path, output);
    if (first.status != GapCutStatus::Written) return 0;

    const std::string written = ReadWholeFile(output).value_or("");
    FUZZ_CHECK(Headers(written) == Headers(bytes), "every header comes out, in order, as read");
    long long read = 0;
    FUZZ_CHECK(ReadFastaRecords(output, [&](SequenceRecord&&) { return ++read, true; }), "the output reads back");
    FUZZ_CHECK(read == first.records, "the program's reader finds as many records as the cut read");

    const std::string steady = fuzz::Write("steady.fas", WithoutMarksInResidues(bytes));
    const GapCutOutcome once = cut(steady, output);
    if (once.status != GapCutStatus::Written) return 0;
    const GapCutOutcome twice = cut(output, fuzz::File("again.fas"));
    FUZZ_CHECK(twice.records == once.records, "a second cut reads the records of the first");
    FUZZ_CHECK(twice.removedColumns == 0, "a second cut removes nothing");
    return 0;
}
