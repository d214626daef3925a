/*
 * Checks how dropped paths are read: the FASTA name test, ExpandDroppedPaths turning files and
 * folders into a list of DropStep entries (a path with a tick, or a tick-last marker), and
 * BatchOutputPath. Describe turns a step list into one line per step so a whole expansion can be
 * compared as one string.
 */
#include <gtest/gtest.h>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"
#include "ui/toolwindow/DroppedPaths.h"
#include "support/TempFolder.h"

namespace {
using Kind = DropStep::Kind;

// Paths under root print with "~" in its place, so for root "/tmp/x" the step
// "/tmp/x/genes/a.fas", ticked, reads "~/genes/a.fas [x]".
std::string Describe(const std::vector<DropStep>& steps, const std::string& root) {
    std::string text;
    for (const auto& step : steps) {
        if (step.kind == Kind::TickLastItem) {
            text += "tick-last\n";
            continue;
        }
        // rfind from position 0 matches only at the start, so this is a prefix test.
        const bool underRoot = step.path.rfind(root, 0) == 0;
        text += underRoot ? "~" : "";
        text.append(step.path, underRoot ? root.size() : 0);
        text += step.ticked ? " [x]\n" : " [ ]\n";
    }
    return text;
}
}  // namespace

TEST(DroppedPaths, FastaExtensionTestIsCaseSensitiveOnTheLastDot) {
    struct Case { const char* path; bool fasta; };
    // Only the text after the final dot decides, and only in lower case, so "a.fas.txt" and
    // "a.FASTA" fail while "run.fa_files" passes.
    const Case cases[] = {{"/d/a.fasta", true}, {"/d/a.fa", true},     {"/d/a.faa", true},
                          {"/d/a.FASTA", false}, {"/d/a.fas.txt", false}, {"/d/a.fa_files/x", false},
                          {"/d/run.fa_files", true}, {"/d/noext", false}, {"/d/a.fas", true}};
    for (const auto& c : cases) EXPECT_EQ(HasFastaExtension(c.path), c.fasta) << c.path;
}

TEST(DroppedPaths, FolderListsItsFilesSortedAndTicksFastaNames) {
    TempFolder root;
    root.write("genes/b.fasta", ">b\nAC\n");
    root.write("genes/a.fas", ">a\nAC\n");
    root.write("genes/notes.txt", "x");
    root.write("genes/sub/c.fasta", ">c\nAC\n");  // one level deep only
    const auto steps = ExpandDroppedPaths({root.file("genes/")});
    EXPECT_EQ(Describe(steps, root.path()),
              "~/genes/a.fas [x]\n"
              "~/genes/b.fasta [x]\n"
              "~/genes/notes.txt [ ]\n");
}

TEST(DroppedPaths, FilesAndOddFolderNames) {
    TempFolder root;
    root.write("run.fa_files/z.txt", "x");
    const std::string upper = root.write("A.FASTA", ">a\nAC\n");
    // The missing path ends in ".fasta", so it still yields an unticked step followed by
    // tick-last; the upper-case "A.FASTA" gets no tick-last.
    const auto steps = ExpandDroppedPaths({root.file("run.fa_files"), upper, "/no/such/file.fasta"});
    EXPECT_EQ(Describe(steps, root.path()),
              "~/run.fa_files/z.txt [ ]\n"
              "tick-last\n"  // the folder's own name counts: its last file gets ticked
              "~/A.FASTA [ ]\n"
              "/no/such/file.fasta [ ]\n"
              "tick-last\n");
}

TEST(BatchOutputPath, KeepsFolderAndReplacesExtension) {
    EXPECT_EQ(BatchOutputPath("/data/gene1.fasta", ".trimC.fasta"), "/data/gene1.trimC.fasta");
    EXPECT_EQ(BatchOutputPath("/my.dir/gene", ".aa.fasta"), "/my.dir/gene.aa.fasta");
    // Only the last extension is replaced, so ".aa" stays and a second ".aa" follows it.
    EXPECT_EQ(BatchOutputPath("/d/g.aa.fasta", ".aa.fasta"), "/d/g.aa.aa.fasta");
}
