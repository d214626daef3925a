// The stream scanner against the program's reader, where their rules agree: on a file in which every
// line holding '>' is a header by the program's rule too, the records the scanner copies (all of them,
// by an empty keyword or by removing no name) read back as the records the program reads from the file;
// a file whose records hold no residue gives no file.
// Input: one byte of options (which scan), then the file's bytes.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/files/FastaHeaderLine.h"
#include "model/sequences/FastaStreamScanner.h"
#include "model/sequences/ResidueLetters.h"
#include "model/sequences/SequenceSet.h"

namespace {

// The bytes with '>' taken out of every line whose '>' the two rules judge apart ("x>y", "\t>a"), so
// that each line is a header by both rules or by neither. The first line is judged without the
// byte-order mark the program's reader passes over.
std::string WhereTheRulesAgree(std::string_view bytes) {
    std::string out(bytes);
    std::size_t start = out.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (start <= out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string_view line = std::string_view(out).substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (HoldsHeaderMark(line) && !IsFastaHeaderLine(line))
            for (std::size_t i = start; i < end; ++i)
                if (out[i] == '>') out[i] = 'x';
        start = end + 1;
    }
    return out;
}

std::vector<SequenceRecord> Records(const std::string& path) {
    std::vector<SequenceRecord> records;
    FUZZ_CHECK(ReadFastaRecords(path,
                                [&](SequenceRecord&& record) {
                                    records.push_back(std::move(record));
                                    return true;
                                }),
               "a written file reads");
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const bool byKeyword = (input.Byte() & 1) != 0;
    const std::string path = fuzz::Write("in.fas", WhereTheRulesAgree(input.Rest()));
    const std::string output = fuzz::File("out.fas");

    FastaStreamScanner scanner;
    FUZZ_CHECK(scanner.Open(path), "the input opens");
    FastaScanObserver observer;
    std::string everything;
    const ScanOutcome outcome = byKeyword ? scanner.ExtractByKeyword(everything, output, observer, false)
                                          : scanner.RemoveIds({}, 0, output, observer);
    if (outcome == ScanOutcome::NothingToWrite) {  // no residue copied: no file written
        for (const SequenceRecord& record : Records(path))
            FUZZ_CHECK(!HoldsResidue(record.sequence.Residues()), "only a file without residues gives nothing");
        return 0;
    }
    FUZZ_CHECK(outcome == ScanOutcome::Written, "the scan completes");
    FUZZ_CHECK(Records(output) == Records(path), "the scanner copies the records the program's reader reads");
    return 0;
}
