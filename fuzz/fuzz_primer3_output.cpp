// Primer3's output: any text is read into tags and values and into result rows; the tags and values
// written back as Boulder-IO read back the same; every pair row stands for a left primer the output
// names. Input: the output's text.
#include "analysis/primer/PrimerRecords.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    const Primer3Values values = ReadPrimer3Values(output);
    std::string written;
    for (const auto& [tag, value] : values) {
        FUZZ_CHECK(!tag.empty() && tag.find('=') == std::string::npos && tag.find('\n') == std::string::npos,
                   "a tag is one line without '='");
        written += tag + "=" + value + "\r\n";
    }
    written += "=\r\n";
    FUZZ_CHECK(ReadPrimer3Values(written) == values, "tags and values written back read the same");

    const std::vector<PrimerListRow> rows = PrimerPairRows(values);
    for (size_t n = 0; n < rows.size(); ++n) {
        FUZZ_CHECK(rows[n][0] == std::to_string(n), "rows are numbered from 0");
        FUZZ_CHECK(values.contains("PRIMER_LEFT_" + std::to_string(n) + "_SEQUENCE"), "each row has its left primer");
    }
    FUZZ_CHECK(!values.contains("PRIMER_LEFT_" + std::to_string(rows.size()) + "_SEQUENCE"), "no pair is left out");
    const std::string text = PrimerListText(rows);
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    FUZZ_CHECK(lines >= rows.size(), "the saved list has a line per row");
    return 0;
}
