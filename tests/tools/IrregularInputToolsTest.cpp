#include <gtest/gtest.h>

#include <functional>

#include "analysis/codeml/CodemlRun.h"
#include "batch/align/AlignerRun.h"
#include "batch/align/FormatRun.h"
#include "batch/filter/NonHomologRun.h"
#include "support/GuiTestSupport.h"
#include "support/IrregularInputs.h"

namespace {
const char* kAlignment =
    ">human\nATGAAACCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGG\n"
    ">chimp\nATGAAACCAGGGTTTAAACCCGGGTTCTCTATGAAGCCCGGG\n"
    ">macaca\nATGAAGCCCGGGTTTAAACCCGGATTTTCTATGAAACCCGGG\n"
    ">mouse\nATGAAGCCAGGATTTAAACCTGGATTCTCAATGAAACCGGGG\n";
}  // namespace

// The runs that hand files to an external program refuse a FIFO, a link to /dev/zero and a folder
// named like FASTA files with one failure line each, hand none of them to the program and end by
// themselves; the good file still gets its result.
TEST(IrregularInputTools, RunsOfTheExternalProgramsRefuseEachAndEnd) {
    TestProgramFolder program;
    const std::string work = program.path() + "/work/";
    std::filesystem::create_directories(work);
    const std::string good = program.write("data/good.fas", kAlignment);
    const IrregularInputs odd(program.path() + "/data");
    ASSERT_TRUE(odd.ok);
    const BatchItems items{{0, odd.fifo}, {1, good}, {2, odd.zero}, {3, odd.directory}};

    struct Case {
        const char* run;
        std::function<void(RunReporter&)> go;
        std::string goodOutput;
    };
    const Case cases[] = {
        {"Align",
         [&](RunReporter& r) {
             AlignFilesOptions options;
             options.items = items;
             options.workFolder = work;
             AlignFiles(options, r);
         },
         program.path() + "/data/good.muscle.fasta"},
        {"Formats",
         [&](RunReporter& r) {
             ConvertAlignmentFormats({{odd.fifo, good, odd.zero, odd.directory}, {PrankFormat::Nexus}, work}, r);
         },
         ""},
        {"NonHomolog",
         [&](RunReporter& r) {
             NonHomologOptions options;
             options.items = items;
             options.reference = "ATGAAACCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGG\r\n";
             options.workFolder = work;
             IdentifyNonHomologs(options, r);
         },
         ""},
        {"Codeml",
         [&](RunReporter& r) {
             CodemlBatchOptions options;
             options.items = items;
             options.treeText = "((human #1,chimp),macaca,mouse);\r\n";
             options.tempFolder = work;
             options.outputPath = work + "table.out";
             options.program = std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/tools/paml/bin/codeml";
             const CodemlBatchResult result = RunCodemlBatch(options, r);
             EXPECT_FALSE(result.cancelled);
             EXPECT_TRUE(result.tableWritten);
         },
         work + "table.out"},
    };
    for (const Case& c : cases) {
        TokenReporter reporter;
        EXPECT_EQ(RunWithDeadline(c.go, reporter, std::chrono::seconds(60), &odd), RunEnding::ByItself) << c.run;
        for (const std::string& path : odd.paths())
            EXPECT_EQ(NotRegularLines(reporter.logText, path), 1) << c.run << ": " << path << "\n" << reporter.logText;
        if (!c.goodOutput.empty()) {
            EXPECT_TRUE(std::filesystem::exists(c.goodOutput)) << c.run << reporter.logText;
        }
    }
}
