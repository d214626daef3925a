/*
 * Tests ExtractOrRemoveByIds. It takes batch items (an index and a path), the text of an ID list,
 * a reverse-complement flag and a remove flag. For each input it writes a ".extract.fasta" or
 * ".removed.fasta" beside it. It reports outputs, items, statuses, progress, header details and a
 * time-stamped log to the reporter. The cases cover matching and log text, a file that matches
 * nothing, unreadable inputs and unwritable folders, a cancel inside a file, and a batch of 5,000
 * files after which the count of open handles must be unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/filter/IdListRun.h"
#include "support/NoFileOverride.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "unit/batch/filter/FilterTestSupport.h"

namespace fs = std::filesystem;

namespace {
// The first line comes before any header, record "a x" spans two residue lines, and ">A.1" differs
// from the listed name "a" only in case and its trailing characters.
const std::string kGenes = "text\n>a x\nAC\nGT\n>b\nTT\n>A.1\nGG\n";
// The lowercase residues show the reverse-complement case giving uppercase output: "acgt" is
// written back as "ACGT".
const std::string kOther = ">b two\nacgt\n>c\nCC\n";

// A temporary folder in memory (/dev/shm) when the machine has one, else in the temp folder.
class MemoryFolder : public TempFolder {
public:
    // mkdtemp fills in the XXXXXX of the buffer in place; if there is no /dev/shm or creation
    // fails, memory_ stays empty and every path falls back to the base temp folder.
    MemoryFolder() {
        std::string pattern = "/dev/shm/corvidane-test-XXXXXX";
        if (fs::is_directory("/dev/shm") && mkdtemp(pattern.data())) memory_ = pattern;
    }
    // Only the memory folder is removed here, through the error_code overload so a failed removal
    // cannot throw out of the destructor.
    ~MemoryFolder() {
        std::error_code ignored;
        if (!memory_.empty()) fs::remove_all(memory_, ignored);
    }
    const std::string& path() const { return memory_.empty() ? TempFolder::path() : memory_; }
    // Writes go under path(), so the files land in memory whenever the memory folder exists.
    std::string write(const std::string& name, const std::string& bytes) const {
        return WriteFile(path() + "/" + name, bytes);
    }

private:
    std::string memory_;
};

// The directory iterator itself holds a descriptor while it walks, but it does so in every count,
// so two counts still compare.
std::size_t OpenHandles() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}
}  // namespace

TEST(IdListRun, ExtractsAndRemovesFileByFileWithTheirTexts) {
    const struct {
        bool remove;
        bool reverseComplement;
        std::string genes;
        std::string other;
        std::string matchLog;
    } cases[] = {
        {false, false, ">a x\r\nAC\r\nGT\r\n>b\r\nTT\r\n", ">b two\r\nacgt\r\n", "1\t    >a\r\n2\t    >b\r\n"},
        {false, true, ">a x\r\nACGT\r\n>b\r\nAA\r\n", ">b two\r\nACGT\r\n", "1\t    >a\r\n2\t    >b\r\n"},
        // >A.1 holds ">A." and goes with a: every record of genes is removed, which leaves nothing to
        // write (no empty file, a line in the log).
        {true, false, "", ">c\r\nCC\r\n\r\n", "1\t>a\r\n2\t>b\r\n3\t>a\r\n"},
    };
    // Each case runs in a fresh folder, so an output from one case cannot be seen by the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remove ? "remove" : "extract") + (c.reverseComplement ? " revcmp" : ""));
        TempFolder folder;
        const std::string genes = folder.write("genes.fasta", kGenes);
        const std::string other = folder.write("other.fa", kOther);
        RecordingReporter reporter;
        // The braces give the items, the list text, then the reverse-complement and remove flags;
        // the list holds "a", an empty line and " b ".
        ExtractOrRemoveByIds({{{0, genes}, {3, other}}, "a\r\n\r\n b \r\n", c.reverseComplement, c.remove}, reporter);

        const std::string suffix = c.remove ? ".removed.fasta" : ".extract.fasta";
        EXPECT_EQ(reporter.tallied.failedCount(), 0u);
        // Only the remove case empties genes, so only there does a file count as giving nothing.
        EXPECT_EQ(reporter.tallied.gaveNothingCount(), c.genes.empty() ? 1u : 0u);
        EXPECT_EQ(fs::exists(folder.file("genes" + suffix)), !c.genes.empty());
        if (!c.genes.empty()) {
            EXPECT_EQ(ReadBytes(folder.file("genes" + suffix)), c.genes);
        }
        EXPECT_EQ(ReadBytes(folder.file("other" + suffix)), c.other);
        std::vector<std::string> listed{folder.file("other" + suffix)};
        if (!c.genes.empty()) listed.insert(listed.begin(), folder.file("genes" + suffix));
        EXPECT_EQ(reporter.outputs, listed);
        EXPECT_EQ(reporter.items, (std::vector<int>{0, 3}));
        // The expected texts show extract log lines indenting the matched name by four spaces and
        // remove log lines not.
        const std::string otherLog = c.remove ? "1\t>b\r\n" : "1\t    >b\r\n";
        const std::string nothing =
            c.genes.empty() ? "T: No output: every record is removed from " + genes + "\r\n" : "";
        // WithoutTimes turns each stamp into "T", which lets the whole log be compared exactly.
        EXPECT_EQ(WithoutTimes(reporter.logText),
                  "T: genes.fasta\r\n" + c.matchLog + nothing + "T: other.fa\r\n" + otherLog);
        EXPECT_EQ(reporter.statuses, (std::vector<std::string>{"Info: " + genes, "Info: " + other,
                                                               "Info:    Extraction & Filtration Completed!"}));
        // Found over listed names (the empty line is no name), per file.
        EXPECT_EQ(reporter.progressSteps.back(), (std::pair<std::int64_t, std::int64_t>{1, 2}));
        // The header box ends on the last header each scan examined.
        ASSERT_FALSE(reporter.details.empty());
        EXPECT_EQ(reporter.details.back(), ">c");
    }
}

// A file holding none of the names gives nothing: no empty extract is written or listed, an older
// one stays, and the file counts for the ending.
TEST(IdListRun, NoMatchWritesNothingAndSaysSo) {
    TempFolder folder;
    const std::string genes = folder.write("genes.fas", kGenes);
    const std::string older = folder.write("genes.extract.fasta", ">old\r\nA\r\n");
    RecordingReporter reporter;
    // Only items and list are given, so both flags keep their defaults; the expected log line and
    // the kept ".extract.fasta" follow from that.
    ExtractOrRemoveByIds({{{0, genes}}, "zzz\r\n"}, reporter);
    EXPECT_EQ(ReadBytes(older), ">old\r\nA\r\n");
    EXPECT_TRUE(reporter.outputs.empty());
    EXPECT_EQ(reporter.tallied.gaveNothingCount(), 1u);
    EXPECT_NE(reporter.logText.find(": No output: no listed name is in " + genes + "\r\n"), std::string::npos)
        << reporter.logText;
}

TEST(IdListRun, UnreadableFilesAndReadOnlyFoldersAreReportedAndNotListed) {
    TempFolder folder;
    const std::string missing = folder.file("missing.fasta");
    const std::string good = folder.write("good.fasta", kGenes);
    const std::string locked = folder.write("locked/genes.fasta", kGenes);
    const std::string oldOutput = folder.write("locked/genes.extract.fasta", "old\r\n");
    // The input is made read-only, and its folder read and execute only, so reading succeeds but
    // no file can be created there.
    fs::permissions(locked, fs::perms::owner_read);
    fs::permissions(folder.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    RecordingReporter reporter;
    {
        ScopedNoFileOverride asAnyUser;
        ExtractOrRemoveByIds({{{0, missing}, {1, locked}, {2, good}}, "a\r\n"}, reporter);
    }
    // Write permission is given back so the temp folder and its contents can be removed
    // afterwards.
    fs::permissions(folder.file("locked"), fs::perms::owner_all);

    // The two failures are the missing input (read) and the locked folder (write); the good file
    // still gets its output.
    EXPECT_EQ(reporter.tallied.failedCount(), 2u);
    EXPECT_EQ(reporter.outputs, std::vector<std::string>{folder.file("good.extract.fasta")});
    EXPECT_FALSE(fs::exists(folder.file("missing.extract.fasta")));
    EXPECT_EQ(ReadBytes(oldOutput), "old\r\n");
    // The locked folder holds only its two original names, so a failed write leaves no partial or
    // temporary file behind.
    EXPECT_EQ(FolderNames(folder.file("locked")), (std::vector<std::string>{"genes.extract.fasta", "genes.fasta"}));
    const std::string log = WithoutTimes(reporter.logText);
    EXPECT_NE(log.find("T: missing.fasta\r\nT: Error: cannot read " + missing + "\r\n"), std::string::npos) << log;
    EXPECT_NE(
        log.find("T: Error: cannot write " + folder.file("locked/genes.extract.fasta") + ": Permission denied\r\n"),
        std::string::npos)
        << log;
}

TEST(IdListRun, CancelLeavesNoPartWrittenFile) {
    TempFolder folder;
    std::string big;
    // There are 20,000 records of 60 residues each, about 1.4 MB, so that reading takes more than
    // the one block the cancel allows.
    for (int i = 0; i < 20000; ++i) big += ">r" + std::to_string(i) + "\n" + std::string(60, 'A') + "\n";
    const std::string input = folder.write("big.fa", big);
    folder.write("big.removed.fasta", "old\r\n");
    RecordingReporter reporter;
    reporter.cancelAfterChecks = 2;  // the check before the file, then one read block
    ExtractOrRemoveByIds({{{0, input}}, "r1\r\n", false, true}, reporter);
    EXPECT_EQ(ReadBytes(folder.file("big.removed.fasta")), "old\r\n");
    EXPECT_TRUE(reporter.outputs.empty());
    // No partial or temporary file remains beside the input after the cancel.
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"big.fa", "big.removed.fasta"}));
}

TEST(IdListRun, ABatchOfFiveThousandFilesHoldsNoHandles) {
    // In memory where there is such a folder: syncing 5,000 outputs to a disk is not what is tested.
    MemoryFolder folder;
    ASSERT_FALSE(folder.path().empty());
    BatchItems items;
    for (int i = 0; i < 5000; ++i) items.push_back({i, folder.write("g" + std::to_string(i) + ".fa", kGenes)});
    // The count is taken after all 5,000 inputs are written, so only descriptors the run leaves
    // open can change it.
    const std::size_t before = OpenHandles();
    RecordingReporter reporter;
    ExtractOrRemoveByIds({items, "b\r\n"}, reporter);
    EXPECT_EQ(OpenHandles(), before);
    EXPECT_EQ(reporter.tallied.failedCount(), 0u);
    ASSERT_EQ(reporter.outputs.size(), 5000u);
    // Record "b" is the only match in each copy of kGenes, so the last output holds just that
    // record.
    EXPECT_EQ(ReadBytes(reporter.outputs.back()), ">b\r\nTT\r\n");
}
