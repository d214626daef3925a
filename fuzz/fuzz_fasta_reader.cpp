// FASTA reading: a file and a pipe fed in arbitrary chunks give the same records; LoadFasta agrees
// with the streamed reader; what SaveFasta writes reads back as the same records; cleaning leaves no
// blank. Input: one byte that shapes the pipe's chunks, then the file's bytes.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/sequences/SequenceSet.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

namespace {

std::vector<SequenceRecord> Records(const std::string& path, bool& read) {
    std::vector<SequenceRecord> records;
    read = ReadFastaRecords(path, [&](SequenceRecord&& record) {
        records.push_back(record);
        return true;
    });
    return records;
}

// The bytes through a pipe, written in chunks of sizes drawn from the seed, read by the same reader.
std::vector<SequenceRecord> ThroughPipe(std::string_view bytes, unsigned seed) {
    const fuzz::ChunkedPipe pipe(bytes, seed, 5000);
    bool read = false;
    std::vector<SequenceRecord> records = Records(pipe.Path(), read);
    FUZZ_CHECK(read, "a pipe reads");
    return records;
}

bool HoldsBlankOrLineBreak(std::string_view text) {
    return text.find_first_of(" \r\n") != std::string::npos || text.find(kFullWidthBlank) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const unsigned seed = input.Byte();
    const std::string_view bytes = input.Rest();

    std::string cleaned(bytes);
    CleanResidueText(cleaned);
    FUZZ_CHECK(!HoldsBlankOrLineBreak(cleaned), "cleaning leaves no blank or line break");

    const std::string path = fuzz::Write("in.fas", bytes);
    bool read = false;
    const std::vector<SequenceRecord> fromFile = Records(path, read);
    FUZZ_CHECK(read, "a regular file reads");
    for (const SequenceRecord& record : fromFile) {
        FUZZ_CHECK(!HoldsBlankOrLineBreak(record.sequence.Residues()), "residues hold no blank or line break");
        FUZZ_CHECK(!record.sequence.Residues().starts_with('>'), "residues never begin with '>'");
    }

    SequenceSet set;
    FUZZ_CHECK(set.LoadFasta(path), "LoadFasta reads what the streamed reader reads");
    FUZZ_CHECK(set.Records() == fromFile, "LoadFasta and the streamed reader give the same records");

    FUZZ_CHECK(ThroughPipe(bytes, seed) == fromFile, "a pipe fed in chunks gives the file's records");

    const std::string saved = fuzz::File("saved.fas");
    FUZZ_CHECK(set.SaveFasta(saved), "SaveFasta writes");
    SequenceSet reloaded;
    FUZZ_CHECK(reloaded.LoadFasta(saved), "the saved file reads");
    FUZZ_CHECK(reloaded.Count() == set.Count(), "save and reload keep the number of records");
    for (int i = 1; i <= set.Count(); ++i) {
        // A name reads back as its header line reads: a CR inside it was written as a blank.
        FUZZ_CHECK(reloaded.Name(i).Text() == SequenceName(HeaderLine(set.Name(i).Text())).Text(),
                   "save and reload keep every name");
        FUZZ_CHECK(reloaded.Residues(i) == set.Residues(i), "save and reload keep every record's residues");
    }
    FUZZ_CHECK(reloaded.ToFastaText() == set.ToFastaText() || reloaded.Records() != set.Records(),
               "the FASTA text follows the records");
    return 0;
}
