#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "batch/align/AlignerRun.h"
#include "model/basics/CancelToken.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/ScratchFolder.h"
#include "model/runs/ExternalAligners.h"
#include "model/sequences/SequenceSet.h"
#include "support/NoFileOverride.h"
#include "support/RecordingReporter.h"
#include "support/RefusingFolder.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// name -> residues, loaded with the program's own FASTA reading rule, as the callers load them.
std::map<std::string, std::string> LoadAlignment(const std::string& path) {
    SequenceSet set;
    std::map<std::string, std::string> records;
    if (!set.LoadFasta(path)) return records;
    for (int i = 1; i <= set.Count(); ++i) records[set.Name(i).Text()] = set.Residues(i);
    if (static_cast<int>(records.size()) != set.Count()) records.clear();  // a repeated name
    return records;
}

std::string Ungapped(const std::string& residues) {
    std::string plain;
    for (char c : residues)
        if (c != '-') plain += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return plain;
}

// Three coding sequences (lengths multiples of three, so PRANK's codon mode accepts them); one
// name holds a blank.
const std::map<std::string, std::string> kGenes = {
    {"gene one", "ATGAAACCCGGGTTTAAACCCGGGTTTTAA"},
    {"gene2", "ATGAAACCCGGGTTTCCCGGGTTTTAA"},
    {"gene3", "ATGAAACCAGGGTTTAAACCCGGATTTTAA"},
};

std::string FastaText(const std::map<std::string, std::string>& records) {
    std::string text;
    for (const auto& [name, residues] : records) text += ">" + name + "\r\n" + residues + "\r\n";
    return text;
}

// Everything lives under a folder whose path holds a blank, a quote and a '$': the program folder
// (its tools/ link to the build's), the data and the work folder.
class ExternalAlignersTools : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = temp_.file("it's a $HOME `x`");
        const std::string program = root_ + "/program folder";
        for (const char* tool : {"tools/muscle", "tools/mafft/mafft", "tools/prank/prank"}) {
            fs::create_directories(fs::path(program + "/" + tool).parent_path());
            fs::create_symlink(std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/" + tool, program + "/" + tool);
        }
        SetProgramFolder(program);
        work_ = root_ + "/work";
        fs::create_directories(work_);
        input_ = temp_.write("it's a $HOME `x`/data; 'genes' & $more.fas", FastaText(kGenes));
        options_.workFolder = work_;
        options_.onOutput = [this](std::string_view chunk) { console_.append(chunk); };
    }

    bool WorkFolderIsEmpty() const { return fs::is_empty(work_); }

    TempFolder temp_;
    std::string root_, work_, input_, console_;
    AlignerRunOptions options_;
};

}  // namespace

TEST_F(ExternalAlignersTools, EachAlignerWritesTheAlignmentCallersRelyOn) {
    struct Case {
        const char* name;
        std::function<AlignerResult(const std::string& input, const AlignerRunOptions&)> run;
        std::string output;
        bool blanksBecomeUnderscores;  // PRANK rewrites names
        bool mayDropStopCodons;        // PRANK's codon mode leaves out final stop codons for some inputs
    };
    const std::vector<Case> cases = {
        {"MUSCLE",
         [](const std::string& in, const AlignerRunOptions& o) {
             return RunMuscle(in, AlignRunOutput(in, Aligner::Muscle), o);
         },
         AlignRunOutput(input_, Aligner::Muscle), false, false},
        {"MAFFT",
         [](const std::string& in, const AlignerRunOptions& o) {
             return RunMafft(in, AlignRunOutput(in, Aligner::Mafft), o);
         },
         AlignRunOutput(input_, Aligner::Mafft), false, false},
        {"PRANK DNA",
         [](const std::string& in, const AlignerRunOptions& o) {
             return RunPrank(in, AlignRunBase(in, Aligner::Prank), PrankMode::Dna, o);
         },
         PrankAlignmentOutput(AlignRunBase(input_, Aligner::Prank)), true, false},
        {"PRANK codon",
         [](const std::string& in, const AlignerRunOptions& o) {
             return RunPrank(in, AlignRunBase(in, Aligner::Prank) + ".codon", PrankMode::Codon, o);
         },
         PrankAlignmentOutput(AlignRunBase(input_, Aligner::Prank) + ".codon"), true, true},
    };
    for (const auto& c : cases) {
        console_.clear();
        const AlignerResult result = c.run(input_, options_);
        ASSERT_TRUE(result.ok()) << c.name << ": " << result.reason << "\n" << console_;
        EXPECT_EQ(result.output, c.output) << c.name;
        EXPECT_FALSE(console_.empty()) << c.name << ": no console output reached the log";
        EXPECT_TRUE(WorkFolderIsEmpty()) << c.name << " left files in the work folder";

        const auto aligned = LoadAlignment(result.output);
        ASSERT_EQ(aligned.size(), kGenes.size()) << c.name << "\n" << ReadBytes(result.output);
        size_t width = aligned.begin()->second.size();
        for (const auto& [name, residues] : kGenes) {
            std::string expectedName = name;
            if (c.blanksBecomeUnderscores) std::replace(expectedName.begin(), expectedName.end(), ' ', '_');
            ASSERT_EQ(aligned.count(expectedName), 1u) << c.name << ": no record " << expectedName;
            const std::string& row = aligned.at(expectedName);
            EXPECT_EQ(row.size(), width) << c.name << ": rows of different lengths";
            const std::string ungapped = Ungapped(row);  // MAFFT writes lower case
            if (c.mayDropStopCodons && ungapped.size() + 3 == residues.size()) {
                EXPECT_EQ(ungapped, residues.substr(0, ungapped.size())) << c.name << " " << name;
            } else {
                EXPECT_EQ(ungapped, residues) << c.name << " " << name;
            }
        }
    }
}

TEST_F(ExternalAlignersTools, PrankConvertsAnAlignmentToTheFormatFiles) {
    const std::string alignment = AlignRunOutput(input_, Aligner::Muscle);
    ASSERT_TRUE(RunMuscle(input_, alignment, options_).ok()) << console_;
    for (PrankFormat format : {PrankFormat::PhylipInterleaved, PrankFormat::PhylipSequential, PrankFormat::Paml,
                               PrankFormat::Nexus}) {
        const AlignerResult result = RunPrankConvert(alignment, PrankConvertBase(alignment, format), format,
                                                     AlignerRunOptions{work_, {}, nullptr});
        ASSERT_TRUE(result.ok()) << PrankFormatWord(format) << ": " << result.reason;
        EXPECT_EQ(result.output, PrankConvertOutput(alignment, format));
        const std::string text = ReadBytes(result.output);
        EXPECT_NE(text.find("gene2"), std::string::npos) << text;
        if (format == PrankFormat::Nexus) {
            EXPECT_EQ(text.rfind("#NEXUS", 0), 0u) << text;
        }
    }
    EXPECT_TRUE(WorkFolderIsEmpty());
}

TEST_F(ExternalAlignersTools, FailedRunsWriteNoOutputWhateverTheExitStatus) {
    const std::string garbage = temp_.write("it's a $HOME `x`/not fasta.fas", "this is no FASTA file\n");
    const std::string badCodons = temp_.write("it's a $HOME `x`/frame shift.fas", ">a\nATGAAAC\n>b\nATGAAACCC\n");
    struct Case {
        const char* name;
        std::function<AlignerResult()> run;
        std::string output;
    };
    const std::vector<Case> cases = {
        // MAFFT exits 0 on this input and writes nothing to its standard output.
        {"MAFFT, bad input", [&] { return RunMafft(garbage, AlignRunOutput(garbage, Aligner::Mafft), options_); },
         AlignRunOutput(garbage, Aligner::Mafft)},
        {"MAFFT, missing input", [&] { return RunMafft(work_ + "/none.fas", root_ + "/none.mafft.fasta", options_); },
         root_ + "/none.mafft.fasta"},
        {"MUSCLE, bad input", [&] { return RunMuscle(garbage, AlignRunOutput(garbage, Aligner::Muscle), options_); },
         AlignRunOutput(garbage, Aligner::Muscle)},
        // PRANK exits 0 here and leaves its temporary folders in its current folder.
        {"PRANK codon, frame shift",
         [&] { return RunPrank(badCodons, AlignRunBase(badCodons, Aligner::Prank), PrankMode::Codon, options_); },
         PrankAlignmentOutput(AlignRunBase(badCodons, Aligner::Prank))},
    };
    for (const auto& c : cases) {
        AlignerResult result = c.run();
        EXPECT_EQ(result.status, AlignerStatus::Failed) << c.name;
        EXPECT_FALSE(result.reason.empty()) << c.name;
        EXPECT_FALSE(fs::exists(c.output)) << c.name << ": an output file is left";
        // An output of an earlier run is never lost to a failed one.
        temp_.write(fs::relative(c.output, temp_.path()).string(), ">earlier\nACGT\n");
        result = c.run();
        EXPECT_EQ(result.status, AlignerStatus::Failed) << c.name;
        EXPECT_EQ(ReadBytes(c.output), ">earlier\nACGT\n") << c.name;
        EXPECT_TRUE(WorkFolderIsEmpty()) << c.name << " left files in the work folder";
    }
    const auto leftovers = std::count_if(fs::directory_iterator(root_), fs::directory_iterator(),
                                         [](const fs::directory_entry& entry) {
                                             return entry.path().filename().string().find(".part") != std::string::npos;
                                         });
    EXPECT_EQ(leftovers, 0) << "temporary output files left";
}

TEST_F(ExternalAlignersTools, CancelStopsTheAlignerAndLeavesNothing) {
    CancelToken cancel;
    options_.cancel = &cancel;
    options_.onOutput = [&](std::string_view) { cancel.cancel(); };  // at its first words
    const AlignerResult result = RunPrank(input_, AlignRunBase(input_, Aligner::Prank), PrankMode::Dna, options_);
    EXPECT_EQ(result.status, AlignerStatus::Cancelled);
    EXPECT_FALSE(fs::exists(PrankAlignmentOutput(AlignRunBase(input_, Aligner::Prank))));
    EXPECT_TRUE(WorkFolderIsEmpty());
}

TEST_F(ExternalAlignersTools, MissingProgramIsReportedWithoutStartingAnything) {
    SetProgramFolder(root_ + "/empty program folder");
    const AlignerResult result = RunMuscle(input_, AlignRunOutput(input_, Aligner::Muscle), options_);
    EXPECT_EQ(result.status, AlignerStatus::Failed);
    // The package is installed here: only the link is gone, and the reason says how to put it back, in
    // words a shell takes as they are (the folder's name holds a quote, '$' and backticks).
    const std::string link = root_ + "/empty program folder/tools/muscle";
    std::string quoted;
    for (char c : link) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    EXPECT_EQ(result.reason,
              "MUSCLE was not found at " + link +
                  ": the link to /usr/bin/muscle3 is missing (restore it with: ln -sf /usr/bin/muscle3 '" + quoted +
                  "')");
    EXPECT_TRUE(console_.empty());
}

// A full disk: MUSCLE and PRANK exit 0 after a short write. Nothing cut short may count or appear
// beside the input, so the next run aligns the file again instead of skipping it as aligned.
TEST_F(ExternalAlignersTools, OutputsCutShortByAFullDiskNeverCount) {
    std::string text;
    for (int r = 0; r < 20; ++r) {
        text += ">gene" + std::to_string(r) + " sample\n";
        for (int c = 0; c < 600; ++c) text += "ACGT"[(c * 7 + r * (c % 5 == 0)) % 4];
        text += "\n";
    }
    const std::string alignment = temp_.write("aligned.fas", "");
    ASSERT_TRUE(RunMafft(temp_.write("genes.fas", text), alignment, options_).ok());
    const std::string alignmentText = ReadBytes(alignment);
    // The input, about 12 kB, and the work folder on a disk of 24 kB: the output, as large as the
    // input or larger, finds 8 kB free.
    struct Case {
        const char* name;
        std::function<AlignerResult(const std::string& input, const AlignerRunOptions&)> run;
        std::function<std::string(const std::string& input)> output;
        bool fromAlignment;  // the input is the alignment (a conversion)
    };
    const std::vector<Case> cases = {
        {"MUSCLE", [](auto& in, auto& o) { return RunMuscle(in, AlignRunOutput(in, Aligner::Muscle), o); },
         [](auto& in) { return AlignRunOutput(in, Aligner::Muscle); }, false},
        {"MAFFT", [](auto& in, auto& o) { return RunMafft(in, AlignRunOutput(in, Aligner::Mafft), o); },
         [](auto& in) { return AlignRunOutput(in, Aligner::Mafft); }, false},
        {"PRANK", [](auto& in, auto& o) { return RunPrank(in, AlignRunBase(in, Aligner::Prank), PrankMode::Dna, o); },
         [](auto& in) { return PrankAlignmentOutput(AlignRunBase(in, Aligner::Prank)); }, false},
        {"PRANK conversion to PHYLIP",
         [](auto& in, auto& o) {
             return RunPrankConvert(in, PrankConvertBase(in, PrankFormat::PhylipInterleaved),
                                    PrankFormat::PhylipInterleaved, o);
         },
         [](auto& in) { return PrankConvertOutput(in, PrankFormat::PhylipInterleaved); }, true},
        {"PRANK conversion to NEXUS",
         [](auto& in, auto& o) {
             return RunPrankConvert(in, PrankConvertBase(in, PrankFormat::Nexus), PrankFormat::Nexus, o);
         },
         [](auto& in) { return PrankConvertOutput(in, PrankFormat::Nexus); }, true},
    };
    for (const Case& c : cases) {
        SmallDisk disk(24 << 10);
        SKIP_WITHOUT_SMALL_DISK(disk);
        const std::string input = TempFolder::WriteFile(disk.file("gene.fas"), c.fromAlignment ? alignmentText : text);
        AlignerRunOptions options{disk.file("work"), {}, nullptr};
        fs::create_directory(options.workFolder);
        const AlignerResult result = c.run(input, options);
        EXPECT_EQ(result.status, AlignerStatus::Failed) << c.name;
        EXPECT_FALSE(fs::exists(c.output(input))) << c.name << ": a cut output counts";
        EXPECT_TRUE(fs::is_empty(options.workFolder)) << c.name;
    }

    // The Align run: the cut file is not kept, so once there is room the next run aligns the file
    // rather than skipping it as aligned before.
    SmallDisk disk(48 << 10);
    const std::string input = TempFolder::WriteFile(disk.file("gene.fas"), text);
    const std::string filler = TempFolder::WriteFile(disk.file("filler"), std::string(20 << 10, 'x'));
    AlignFilesOptions align;
    align.items = {{0, input}};
    align.workFolder = disk.path();
    RecordingReporter cut, again;
    AlignFiles(align, cut);
    EXPECT_NE(cut.logText.find("    Failed!\r\n"), std::string::npos) << cut.logText;
    EXPECT_TRUE(cut.outputs.empty());
    fs::remove(filler);
    AlignFiles(align, again);
    EXPECT_NE(again.logText.find("    Aligned!\r\n"), std::string::npos) << again.logText << cut.logText;
    EXPECT_EQ(again.outputs, std::vector<std::string>{AlignRunOutput(input, Aligner::Muscle)});
}

// A work folder that takes no file (full, read-only, without permission) is named in the Align run's
// log with the system's reason and where the work folder is changed, whichever aligner runs: a full
// one no longer passes for an aligner that "wrote no output".
TEST_F(ExternalAlignersTools, AWorkFolderThatTakesNoFileIsNamedWithItsReason) {
    for (const RefusalCondition& condition : kRefusalConditions) {
        SCOPED_TRACE(condition.what);
        for (const Aligner aligner : {Aligner::Muscle, Aligner::Mafft, Aligner::Prank}) {
            SCOPED_TRACE(AlignerWord(aligner));
            RefusingFolder work(condition.kind);
            if (const std::string why = work.unavailable(); !why.empty())
                GTEST_SKIP() << "no small tmpfs could be mounted here (it needs root): " << why;
            ASSERT_TRUE(work.refuse());
            AlignFilesOptions align;
            align.items = {{0, input_}};
            align.aligner = aligner;
            align.workFolder = work.path();
            RecordingReporter reporter;
            {
                ScopedNoFileOverride asAnyUser;
                AlignFiles(align, reporter);
            }
            EXPECT_TRUE(reporter.outputs.empty());
            EXPECT_NE(reporter.logText.find("    Failed!\r\n"), std::string::npos) << reporter.logText;
            // The reason line below "Failed!": the folder, the system's words, where it is changed.
            const std::string said = "the work folder " + work.path();
            const std::size_t at = reporter.logText.find(said);
            ASSERT_NE(at, std::string::npos) << reporter.logText;
            const std::string line = reporter.logText.substr(at, reporter.logText.find('\r', at) - at);
            EXPECT_NE(line.find(std::string(": ") + condition.reason + WorkFolderNote), std::string::npos) << line;
            EXPECT_EQ(reporter.tallied.failedCount(), 1u);
        }
    }
}

TEST_F(ExternalAlignersTools, AlignRunReportsEveryFileInOrderWhileOutputsArePlacedBehindIt) {
    // Outputs are checked and named on other threads while the next file aligns: the log, the
    // current items and the listed outputs still follow the files, a failure included, and a second
    // input of the same base name finds the first one's output.
    const std::string genes = FastaText(kGenes);
    const std::vector<std::string> inputs = {
        temp_.write("a.fas", genes), temp_.write("b.fas", "no records here\n"), temp_.write("c.fas", genes),
        temp_.write("x.fas", genes), temp_.write("x.fasta", genes)};
    AlignFilesOptions align;
    for (int i = 0; i < static_cast<int>(inputs.size()); ++i) align.items.push_back({i, inputs[i]});
    align.workFolder = work_;
    RecordingReporter reporter;
    AlignFiles(align, reporter);

    std::vector<std::string> verdicts;  // the program's own lines, after their time stamps
    const std::regex stamped(R"(\d{4}(-\d\d){5}: (.*))");
    std::smatch match;
    for (std::size_t at = 0, end; (end = reporter.logText.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string line = reporter.logText.substr(at, end - at);
        if (std::regex_match(line, match, stamped)) verdicts.push_back(match[2]);
    }
    EXPECT_EQ(verdicts, (std::vector<std::string>{"a.fas    Aligned!", "Error: " + std::string(NoFastaRecordReason) +
                                                                          " " + inputs[1],
                                                   "b.fas    Failed!", "c.fas    Aligned!",
                                                   "x.fas    Aligned!", "x.fasta    Aligned before!",
                                                   "All Finished!"}))
        << reporter.logText;
    EXPECT_EQ(reporter.items, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(reporter.outputs, (std::vector<std::string>{AlignRunOutput(inputs[0], Aligner::Muscle),
                                                          AlignRunOutput(inputs[2], Aligner::Muscle),
                                                          AlignRunOutput(inputs[3], Aligner::Muscle)}));
    for (const std::string& output : reporter.outputs) EXPECT_EQ(LoadAlignment(output).size(), kGenes.size()) << output;
    EXPECT_TRUE(WorkFolderIsEmpty());
}
