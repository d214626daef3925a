// Name tables: serial renaming writes a FASTA file and its table; renaming that file back from the
// table gives every record its old name again (as its header line reads). Any table text can be read.
// Input: the prefix, then record names (each to a NUL byte); the rest is also read as a table.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "model/sequences/SequenceSetTransform.h"

namespace {
// A table line is "new TAB old": a TAB in a name would end it early, and the table reader stops at a
// NUL or 0x1A byte, as the FASTA reader does; names never hold those.
std::string TableSafe(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\x1A') c = '_';
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    std::string prefix = TableSafe(input.Text());
    SequenceSet set;
    for (int i = 0; i < 20 && !input.empty(); ++i) set.AddRecord(TableSafe(input.Text()), std::string("ACGT"));
    if (set.Count() == 0) return 0;

    // Any text as a table: whatever it holds, the renamed file has every record.
    const std::string table = fuzz::Write("any.map", input.Rest());
    FUZZ_CHECK(RenameFromTable(set, table, fuzz::File("any.fasta")), "any table is read");
    SequenceSet renamed;
    FUZZ_CHECK(renamed.LoadFasta(fuzz::File("any.fasta")) && renamed.Count() == set.Count(),
               "renaming from any table keeps every record");

    FUZZ_CHECK(RenameSerially(set, prefix, fuzz::File("serial.fasta"), fuzz::File("serial.map")),
               "serial renaming writes both files");
    SequenceSet serial;
    FUZZ_CHECK(serial.LoadFasta(fuzz::File("serial.fasta")) && serial.Count() == set.Count(),
               "the serially renamed file holds every record");
    FUZZ_CHECK(RenameFromTable(serial, fuzz::File("serial.map"), fuzz::File("back.fasta")), "the table is read");
    SequenceSet back;
    FUZZ_CHECK(back.LoadFasta(fuzz::File("back.fasta")) && back.Count() == set.Count(),
               "renaming back keeps every record");
    for (int i = 1; i <= set.Count(); ++i)
        FUZZ_CHECK(back.Name(i).Text() == SequenceName(HeaderLine(set.Name(i).Text())).Text(),
                   "renaming back from the table restores every name");
    return 0;
}
