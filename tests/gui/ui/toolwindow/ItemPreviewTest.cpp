#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/sequences/SequenceSet.h"
#include "support/IrregularInputs.h"
#include "support/NoFileOverride.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "ui/toolwindow/ItemPreview.h"

namespace {
// Collects every batch the streaming sends, one entry per log call.
class BatchRecorder : public RecordingReporter {
public:
    void log(std::string text) override { batches.push_back(std::move(text)); }
    std::vector<std::string> batches;
};
}  // namespace

TEST(ItemPreview, PreviewDependsOnExtensionAndSize) {
    TempFolder folder;
    const std::string fasta = folder.write("genes.fasta", ">a one\nAC\n>b\nGT\n");
    const std::string text = folder.write("genes.txt", ">a\nAC\n");
    const std::string large = folder.write("large.fa", ">x\n");
    std::filesystem::resize_file(large, 30'000'001);  // sparse: no real 30 MB written
    const std::string limit = folder.write("limit.fa", ">y\n");
    std::filesystem::resize_file(limit, 30'000'000);

    const ItemPreview names = PreviewItemNames(fasta);
    EXPECT_EQ(names.kind, ItemPreview::Kind::Names);
    EXPECT_EQ(names.text, "a one\r\nb\r\n");
    EXPECT_EQ(PreviewItemNames(text).kind, ItemPreview::Kind::NotFasta);
    EXPECT_EQ(PreviewItemNames(text).text, "");
    EXPECT_EQ(PreviewItemNames(large).kind, ItemPreview::Kind::TooLarge);
    EXPECT_EQ(PreviewItemNames(large).text, "Preview skipped for large file (> 30Mb)");
    EXPECT_EQ(PreviewItemNames(limit).kind, ItemPreview::Kind::Names);
}

// A FASTA file without records previews as no names; one that cannot be read is told apart.
TEST(ItemPreview, AFileThatCannotBeReadIsNoFileWithoutNames) {
    TempFolder folder;
    const std::string empty = folder.write("empty.fasta", "no records\n");
    const std::string locked = folder.write("locked.fasta", ">a\nAC\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ScopedNoFileOverride asAnyUser;
    EXPECT_EQ(PreviewItemNames(empty).kind, ItemPreview::Kind::Names);
    EXPECT_EQ(PreviewItemNames(empty).text, "");
    for (const std::string& path : {locked, folder.file("gone.fasta")}) {
        EXPECT_EQ(PreviewItemNames(path).kind, ItemPreview::Kind::Unreadable) << path;
        EXPECT_EQ(RecordNamesText(path), std::nullopt) << path;
    }
    EXPECT_EQ(RecordNamesText(empty), "");
}

// A FIFO, a link to /dev/zero and a folder named like FASTA files are no files to preview: the box
// stays empty and Show lists nothing, at once (neither waits for a writer nor reads for ever).
TEST(ItemPreview, IrregularFilesShowNothing) {
    TempFolder folder;
    const IrregularInputs odd(folder.path());
    ASSERT_TRUE(odd.ok);
    for (const std::string& path : odd.paths()) {
        ItemPreview preview;
        bool listed = true;
        TokenReporter reporter;
        const auto show = [&](RunReporter& r) {
            preview = PreviewItemNames(path, r.cancelToken());
            listed = StreamRecordNames(path, r);
        };
        EXPECT_EQ(RunWithDeadline(show, reporter, std::chrono::seconds(5), &odd), RunEnding::ByItself) << path;
        EXPECT_EQ(preview.kind, ItemPreview::Kind::NotFasta) << path;
        EXPECT_FALSE(listed) << path;
        EXPECT_TRUE(reporter.logText.empty()) << path;
    }
}

TEST(ItemPreview, ShowStreamsNamesInBatchesOfFifty) {
    TempFolder folder;
    std::string fasta = "ignored header text\n";
    for (int i = 1; i <= 120; ++i) fasta += ">  name " + std::to_string(i) + " \xE3\x80\x80\r\nACGT\n";
    const std::string path = folder.write("many.txt", fasta);  // Show reads any file, any extension
    BatchRecorder reporter;
    ASSERT_TRUE(StreamRecordNames(path, reporter));
    ASSERT_EQ(reporter.batches.size(), 3u);
    EXPECT_TRUE(reporter.batches[0].starts_with("name 1\r\nname 2\r\n"));
    EXPECT_TRUE(reporter.batches[0].ends_with("name 50\r\n"));
    EXPECT_TRUE(reporter.batches[1].starts_with("name 51\r\n"));
    EXPECT_TRUE(reporter.batches[2].ends_with("name 119\r\nname 120\r\n"));

    BatchRecorder missing;
    EXPECT_FALSE(StreamRecordNames(folder.file("none.fa"), missing));
    EXPECT_TRUE(missing.batches.empty());
}

// Show on a file far larger than the memory it may use: only the names are held. The listing runs
// in a child process whose address space is capped 32 MB above what it has, over a 128 MB file
// whose second line alone is (sparse) 128 MB long.
TEST(ItemPreview, ShowReadsAFileLargerThanItsMemoryInConstantMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves address space beyond any cap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves address space beyond any cap";
#endif
#endif
    TempFolder folder;
    const std::string path = folder.write("huge.fa", ">first name\nACGT");
    std::filesystem::resize_file(path, 128LL << 20);
    {
        std::ofstream tail(path, std::ios::binary | std::ios::in | std::ios::out);
        tail.seekp((128LL << 20) - 12);
        tail << "\n>last one\n";
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        long long vmKiB = 0;
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmSize:")) vmKiB = std::stoll(line.substr(7));
        rlimit cap{};
        cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(vmKiB * 1024 + (32LL << 20));
        setrlimit(RLIMIT_AS, &cap);
        BatchRecorder reporter;
        const bool read = StreamRecordNames(path, reporter);
        const bool right = read && reporter.batches == std::vector<std::string>{"first name\r\nlast one\r\n"};
        std::_Exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the listing failed or ran out of memory";
}
