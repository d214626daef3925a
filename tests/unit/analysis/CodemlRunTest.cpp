/*
 * Tests for running codeml over a batch of files: how work and run files are named, which refusals
 * stop a batch before any work, and what a batch leaves when codeml cannot run. Options go through
 * CodemlRefusal first, and RunCodemlBatch reports items, statuses, log lines and tallies to a
 * reporter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/codeml/CodemlRun.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

TEST(CodemlRun, WorkFilesAreNamedAfterTheInputWithoutItsExtension) {
    // A trailing slash on the temp folder is not doubled.
    EXPECT_EQ(CodemlWorkFolder("/tmp/w/"), "/tmp/w/paml_out");
    EXPECT_EQ(CodemlTreeFile("/tmp/w"), "/tmp/w/_2codeml.tre");
    // Only the last extension is cut, so "gene.one.fas" keeps "gene.one". The folder of the input
    // does not matter.
    const std::string base = CodemlWorkBase("/tmp/w/paml_out", "/data/my genes/gene.one.fas");
    EXPECT_EQ(base, "/tmp/w/paml_out/gene.one");
    // The run kinds are numbered 0, 1 and 2 in file names, between the base and the suffix.
    EXPECT_EQ(CodemlRunFile(base, CodemlRunKind::Single, ".ctl"), "/tmp/w/paml_out/gene.one.0.ctl");
    EXPECT_EQ(CodemlRunFile(base, CodemlRunKind::Null, ".mlc"), "/tmp/w/paml_out/gene.one.1.mlc");
    EXPECT_EQ(CodemlRunFile(base, CodemlRunKind::Alternative, ".ok"), "/tmp/w/paml_out/gene.one.2.ok");
}

TEST(CodemlRun, RefusalsBeforeAnythingStarts) {
    TempFolder temp;
    const std::string program = temp.write("bin/codeml", "#!/bin/sh\n");
    // Owner permissions make the script executable, so only the "bin/none" case counts as a
    // missing codeml.
    fs::permissions(program, fs::perms::owner_all);
    const std::string tree = "((a #1,b),c);";
    struct Case {
        BatchItems items;
        std::string program;
        std::string tree;
        std::string refusal;
    };
    // One refusal per case: no items, a missing program (the MissingCodeml text after "Error: "),
    // an empty tree, and a tree box holding only a note. The last case, with everything in place,
    // expects no refusal.
    const Case cases[] = {
        {{}, program, tree, "Info: There is no file provided above!"},
        {{{0, "a.fas"}},
         temp.file("bin/none"),
         tree,
         "Error: " + MissingCodeml(temp.file("bin/none")).value_or("runs")},
        {{{0, "a.fas"}}, program, "", "Info: Error! No phylogenetic tree provided above!"},
        {{{0, "a.fas"}}, program, "# only a note\r\n\r\n", "Info: Error! No phylogenetic tree provided above!"},
        {{{0, "a.fas"}}, program, tree, ""},
    };
    for (const Case& c : cases) {
        CodemlBatchOptions options;
        options.items = c.items;
        options.program = c.program;
        options.treeText = c.tree;
        const auto refusal = CodemlRefusal(options);
        EXPECT_EQ(refusal ? refusal->status : "", c.refusal);
        // Only a missing codeml is named for the log, without the status's "Error: ".
        EXPECT_EQ(refusal && refusal->missingProgram ? "Error: " + *refusal->missingProgram : "",
                  c.refusal.starts_with("Error: ") ? c.refusal : "");
    }
}

// Without a working codeml every run fails: each failure is logged and counted for the ending, no
// marker or result is left for a later batch to trust, and with no result there is no table to write
// (an older one stays).
TEST(CodemlRun, FailedRunsLeaveNoMarkersAndEmptyCells) {
    TempFolder temp;
    CodemlBatchOptions options;
    // Item 0 is a readable two-record FASTA. Item 1 names a file that was never written.
    options.items = {{0, temp.write("in/gene.fas", ">a\nATGAAA\n>b\nATGAAG\n")}, {1, temp.file("in/gone.fas")}};
    options.treeText = "(a,b);";
    options.tempFolder = temp.path() + "/";
    options.outputPath = temp.write("table.txt", "an older table\r\n");
    // This path does not exist, so each codeml run fails.
    options.program = temp.file("no-codeml");
    RecordingReporter reporter;
    const CodemlBatchResult result = RunCodemlBatch(options, reporter);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.tableWritten);
    EXPECT_FALSE(result.anyResult);
    EXPECT_EQ(result.failedRuns, 2);
    EXPECT_EQ(ReadBytes(options.outputPath), "an older table\r\n");
    EXPECT_EQ(reporter.tallied.failedCount(), 2u);
    const std::string work = temp.file("paml_out/");
    // The sequences are rewritten as PAML input: a "count\tlength" header, 2 and 6, then each name
    // and sequence on its own CRLF line.
    EXPECT_EQ(ReadBytes(work + "gene.paml"), "2\t6\r\na\r\nATGAAA\r\nb\r\nATGAAG\r\n");
    // The null-run control file is still written before codeml is tried.
    EXPECT_TRUE(fs::exists(work + "gene.1.ctl"));
    for (const char* left : {"gene.1.ok", "gene.2.ok", "gene.1.mlc", "gone.paml"})
        EXPECT_FALSE(fs::exists(work + left)) << left;
    // The tree file sits in the temp folder itself, not in paml_out, with a CRLF added.
    EXPECT_EQ(ReadBytes(temp.file("_2codeml.tre")), "(a,b);\r\n");
    EXPECT_NE(reporter.logText.find("Error: " + options.items[0].path + " Null model: there is no codeml"),
              std::string::npos)
        << reporter.logText;
    EXPECT_NE(reporter.logText.find("Error: cannot read sequences from " + options.items[1].path), std::string::npos);
    EXPECT_EQ(reporter.items, (std::vector<int>{0, 1}));
    // With no result the table is not written, and the last status says so and names the output
    // path.
    EXPECT_EQ(reporter.statuses.back(), "Error: no file gave a result; nothing was saved to " + options.outputPath);
}
