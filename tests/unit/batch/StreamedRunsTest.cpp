/*
 * Checks that runs which read their input record by record write exactly the bytes that the
 * matching whole-set writer gives for the same file loaded whole. Each awkward input goes into a
 * fresh TempFolder and is loaded once with LoadFasta. Every run then writes its whole-set
 * reference to whole.out. The streamed run writes its own output beside the input, at the path the
 * run's output lambda derives, and the two files are compared byte for byte. The streamed run's
 * log must also hold no "Error".
 */
#include <gtest/gtest.h>

#include <functional>

#include "analysis/dna2aa/Dna2AaRun.h"
#include "analysis/getorf/GetOrfRun.h"
#include "batch/filter/CodonRun.h"
#include "batch/sort/SortRun.h"
#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "model/files/InputRead.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

// The runs whose output for a record depends on that record alone read their files record by record
// instead of loading the set: their outputs must be byte for byte those of the set loaded whole and
// written by the set's own writers, whatever the file's line ends and oddities.
TEST(StreamedRuns, WriteWhatTheWholeSetWouldGiveForAwkwardFiles) {
    // Appends the 18-letter cycle one letter at a time until there are 200 << 10 = 204800 bases,
    // giving one residue line far longer than any other input's.
    const std::string longRecord = [] {
        std::string bases;
        for (int i = 0; bases.size() < (200u << 10); ++i) bases += "ATGAAACCCGGGTTTTAA"[i % 18];
        return bases;
    }();
    struct Input {
        const char* name;
        std::string bytes;
    };
    const Input inputs[] = {
        {"CR LF", ">a x\r\nATGAAA\r\nCCCTAA\r\n>b\r\nATGTGA\r\n"},
        {"LF CR", ">a x\n\rATGAAA\n\rCCCTAA\n\r>b\n\rATG\n\r"},
        {"byte-order mark", "\xEF\xBB\xBF>a\nATGAAACCCTAG\n"},
        {"blank lines", "\n\n>a\n\nATGAAA\n\n  \n>b\n\n"},
        {"text before the first header", "notes\nATGCCC\n>a\nATGAAATGA\n"},
        {"'>' inside residues", ">a\nATG>AAA\n> b\nAT>\n >c\n>>ATG\n"},
        {"no final line end", ">a\nATGAAACCC"},
        {"empty records", ">a\n>b\n>\n>c\nATGTAA"},
        // After the first block: a NUL there would make the file binary data, refused.
        {"NUL", ">a\nATGAAA" + std::string(kTextJudgedBytes, 'C') + "\0CCC\n>b\nATG\n"s},
        {"0x1A", ">a\nATGAAA\n\x1A>b\nATG\n"},
        {"blanks, tabs, lower case",
         ">a b  c\t\nat g\xE3\x80\x80"
         "aaa\tccc\n"},
        {"a long record", ">long contig\n" + longRecord + "\n>short\nATGTAG\n"},
    };
    // Each run pairs the streamed call, the path it writes to, and a writer of the same content
    // from the loaded set.
    struct Run {
        const char* name;
        std::function<void(const std::string& input, RunReporter&)> streamed;
        std::function<std::string(const std::string& input)> output;
        // Writes what the run writes, from the set loaded whole, to path.
        std::function<bool(const SequenceSet&, const std::string& path)> whole;
    };
    const Run runs[] = {
        {"DNA2AA",
         [](const std::string& in, RunReporter& r) {
             // The 2 here must match the 2 given to SaveTranslation below, or the two sides would
             // compare different settings.
             TranslateFiles({{{0, in}}, 2}, r);
         },
         [](const std::string& in) { return BatchOutputPath(in, ".aa.fasta"); },
         [](const SequenceSet& set, const std::string& path) { return SaveTranslation(set, path, 2, 0); }},
        {"GetORF longest",
         [](const std::string& in, RunReporter& r) {
             FindOrfsInFiles({{{0, in}}, 0, 6, OrfKind::Longest}, r);
         },
         [](const std::string& in) { return BatchOutputPath(in, ".orf.fasta"); },
         [](const SequenceSet& set, const std::string& path) {
             // A named local fills SaveOrfs's reference argument; whatever it holds afterwards is
             // not compared.
             std::string reference;
             // The last argument 1 goes with OrfKind::Longest, as 2 in the next case goes with
             // OrfKind::All.
             return SaveOrfs(set, path, 0, 6, reference, 1);
         }},
        {"GetORF all",
         [](const std::string& in, RunReporter& r) {
             FindOrfsInFiles({{{0, in}}, 0, 6, OrfKind::All}, r);
         },
         [](const std::string& in) { return BatchOutputPath(in, ".orf.fasta"); },
         [](const SequenceSet& set, const std::string& path) {
             std::string reference;
             return SaveOrfs(set, path, 0, 6, reference, 2);
         }},
        {"prefix renaming",
         [](const std::string& in, RunReporter& r) {
             RenameWithPrefix({{0, in}}, " s ", r);
         },
         [](const std::string& in) { return PathWithoutExtension(in) + ".fmt.fasta"; },
         [](const SequenceSet& set, const std::string& path) {
             // The prefix keeps its blanks exactly as in the streamed call, so both sides rename
             // with the same text.
             std::string prefix = " s ";
             return RenameSerially(set, prefix, path, path + ".map");
         }},
        {"prefix renaming table",
         [](const std::string& in, RunReporter& r) {
             RenameWithPrefix({{0, in}}, " s ", r);
         },
         [](const std::string& in) { return PathWithoutExtension(in) + ".fmt.map"; },
         [](const SequenceSet& set, const std::string& path) {
             std::string prefix = " s ";
             // Here path is the map and path + ".fasta" the renamed FASTA, the reverse of the case
             // above, so this case compares the map file.
             return RenameSerially(set, prefix, path + ".fasta", path);
         }},
        {"codon position 2",
         [](const std::string& in, RunReporter& r) {
             ExtractCodonPositions({{{0, in}}, {false, true, false}}, r);
         },
         [](const std::string& in) { return CodonOutputPath(in, 2); },
         [](const SequenceSet& set, const std::string& path) {
             // The second-position text is written directly and reported as success, so this case
             // tests only the streamed side.
             TempFolder::WriteFile(path, SecondCodonPositions(set));
             return true;
         }},
    };
    for (const Input& input : inputs) {
        TempFolder folder;
        const std::string path = folder.write("in.fas", input.bytes);
        SequenceSet set;
        // Each input must load as at least one record, or the comparison below would have nothing
        // to check.
        ASSERT_TRUE(set.LoadFasta(path)) << input.name;
        ASSERT_GT(set.Count(), 0) << input.name;
        for (const Run& run : runs) {
            SCOPED_TRACE(std::string(run.name) + ", " + input.name);
            // Every run rewrites the same whole.out, so each comparison sees only that run's own
            // reference.
            const std::string whole = folder.file("whole.out");
            ASSERT_TRUE(run.whole(set, whole));
            RecordingReporter reporter;
            run.streamed(path, reporter);
            const std::string output = run.output(path);
            // Compared with == so that a mismatch prints only the first 200 bytes of the output,
            // not the whole 204800-base record.
            EXPECT_TRUE(ReadBytes(output) == ReadBytes(whole)) << ReadBytes(output).substr(0, 200);
            // The streamed run must log no error for any input here, including the NUL placed past
            // the first judged block.
            EXPECT_EQ(reporter.logText.find("Error"), std::string::npos) << reporter.logText;
        }
    }
}
