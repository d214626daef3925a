#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "batch/filter/FilterLineReader.h"
#include "model/files/BlockLineReader.h"
#include "model/files/FileHelpers.h"
#include "model/files/InputRead.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/FastaStreamScanner.h"
#include "model/sequences/SequenceSet.h"
#include "model/sequences/SequenceSetTransform.h"
#include "support/ChangingInput.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

// Binary data shows itself by a NUL byte among the first bytes; text never holds one there.
TEST(InputRead, ANulInTheFirstBlockMakesAFileBinary) {
    struct Case {
        const char* what;
        std::string bytes;
        bool binary;
    };
    const Case cases[] = {
        {"FASTA text", ">a\nACGT\n", false},
        {"empty", "", false},
        {"a picture", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, true},
        {"UTF-16 text", ">\0a\0\n\0"s, true},
        {"a NUL as the last judged byte", std::string(kTextJudgedBytes - 1, 'A') + '\0', true},
        {"a NUL after the judged bytes", std::string(kTextJudgedBytes, 'A') + '\0', false},
        {"a DOS end-of-file mark", ">a\r\nACGT\r\n\x1A", false},
    };
    TempFolder folder;
    for (const Case& c : cases) EXPECT_EQ(FirstBlockHoldsNul(folder.write("f.fas", c.bytes)), c.binary) << c.what;
    EXPECT_FALSE(FirstBlockHoldsNul(folder.file("missing.fas")));
}

namespace {
// Opens a file, lets `change` act on it, and tells whether the open descriptor sees the change.
bool SeenAsChanged(const std::string& path, const std::function<void()>& change) {
    const int fd = OpenForReading(path);
    const FileStamp before = StampOfOpenFile(fd);
    change();
    const bool changed = ChangedSince(fd, before);
    ::close(fd);
    return changed;
}
}  // namespace

// A file counts as changed when its size or its modification time differs; reading it changes
// neither.
TEST(InputRead, AStampTellsAGrownATruncatedAndARewrittenFile) {
    TempFolder folder;
    const std::string path = folder.write("f.fas", ">a\nACGT\n");
    EXPECT_FALSE(SeenAsChanged(path, [&] { EXPECT_EQ(ReadBytes(path), ">a\nACGT\n"); }));
    EXPECT_TRUE(SeenAsChanged(path, [&] { TempFolder::WriteFile(path, ">a\nACGTACGT\n"); }));
    EXPECT_TRUE(SeenAsChanged(path, [&] { ASSERT_EQ(::truncate(path.c_str(), 3), 0); }));
    // The same size written again within the clock's step: the time is set apart by hand.
    EXPECT_TRUE(SeenAsChanged(path, [&] {
        TempFolder::WriteFile(path, ">b\n");
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }));
}

// Every reader of ticked files tells a file that grows or is cut short while it reads it (here, after
// its first block) from one that stays as it was: the reading fails as changed.
TEST(InputRead, EveryReaderTellsAFileChangedWhileItReadsIt) {
    using Change = ChangingInput::Change;
    const auto fastaReader = [](const std::string& path) {
        return ReadFastaRecords(path, [](SequenceRecord&&) { return true; }).fault == ReadResult::Fault::Changed;
    };
    const auto loader = [](const std::string& path) {
        SequenceSet set;
        return set.LoadFasta(path).fault == ReadResult::Fault::Changed;
    };
    const auto sorter = [](const std::string& path) {
        ReadResult read;
        const auto sorted = SortFastaFile(path, 1, nullptr, &read);
        return !sorted && read.fault == ReadResult::Fault::Changed;
    };
    const auto lineReader = [](const std::string& path) {
        const int fd = OpenForReading(path);
        BlockLineReader reader(fd, BlockLineReader::NulByte::EndsInput);
        std::string_view line;
        while (reader.Next(line)) {
        }
        const bool changed = reader.Changed();
        ::close(fd);
        return changed;
    };
    const auto scanner = [](const std::string& path) {
        FastaStreamScanner scan;
        EXPECT_TRUE(scan.Open(path));
        FastaScanObserver quiet;
        std::string keyword = "a";
        return scan.ExtractByKeyword(keyword, path + ".kw", quiet) == ScanOutcome::InputChanged;
    };
    const auto filterLines = [](const std::string& path) {
        return ReadFilterLines(path, [](std::string_view) {}).fault == ReadResult::Fault::Changed;
    };
    const auto appender = [](const std::string& path) {
        TextFileWriter out(path + ".all");
        const ReadResult read = AppendFile(path, out);
        out.Discard();
        return read.fault == ReadResult::Fault::Changed;
    };
    const struct {
        const char* reader;
        std::function<bool(const std::string&)> changed;
    } readers[] = {{"ReadFastaRecords", fastaReader}, {"LoadFasta", loader}, {"SortFastaFile", sorter},
                   {"BlockLineReader", lineReader},   {"scanner", scanner},  {"ReadFilterLines", filterLines},
                   {"AppendFile", appender}};
    for (const auto& r : readers) {
        for (const Change change : {Change::Grows, Change::Truncated}) {
            SCOPED_TRACE(std::string(r.reader) + (change == Change::Grows ? " grows" : " truncated"));
            TempFolder folder;
            const std::string path = folder.write("f.fas", ">a x\nATGAAATTTGGGTGA\n>b y\nATGAAGTTTGGCTGA\n");
            EXPECT_FALSE(r.changed(path));
            const ChangingInput whileRead(path, change);
            EXPECT_TRUE(r.changed(path));
            EXPECT_GT(ChangingInput::Changes(), 0);
        }
    }
}

// Where the FASTA reader's rule ends a file's text early (a NUL or 0x1A byte with more of the file
// after it), and whether its lines end with CR alone: what a run warns about.
TEST(InputRead, TheFastaReaderTellsWhereTheTextEndedAndCrOnlyLines) {
    struct Case {
        const char* what;
        std::string bytes;
        std::int64_t endsAt;
        char byte;
        bool crOnly;
    };
    const Case cases[] = {
        {"plain", ">a\nACGT\n>b\nGG\n", -1, 0, false},
        {"a NUL between records", ">a\nACGT\n\0>b\nGG\n"s, 8, '\0', false},
        {"a 0x1A inside a record", ">a\nAC\x1AGT\n>b\nGG\n", 5, '\x1A', false},
        {"a DOS mark at the end", ">a\r\nACGT\r\n\x1A", -1, 0, false},
        {"NUL padding at the end", ">a\nACGT\n\0\0\0\0"s, -1, 0, false},
        {"CR-only lines", ">a\rACGT\r>b\rGG\r", -1, 0, true},
        {"one line with a CR end", ">a\r", -1, 0, false},
        {"CR LF lines", ">a\r\nACGT\r\n", -1, 0, false},
        {"LF CR lines", ">a\n\rACGT\n\r", -1, 0, false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.write("f.fas", c.bytes);
        const ReadResult read = ReadFastaRecords(path, [](SequenceRecord&&) { return true; });
        ASSERT_TRUE(read);
        EXPECT_EQ(read.textEndsAt, c.endsAt);
        if (c.endsAt >= 0) {
            EXPECT_EQ(read.textEndByte, c.byte);
        }
        EXPECT_EQ(read.fileSize, static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_EQ(read.crOnlyLineEnds, c.crOnly);
    }
    // A NUL in a later read piece of a large file is placed by its offset in the file.
    const std::string large = std::string(">a\n") + std::string(9 << 20, 'A') + "\n";
    const ReadResult read =
        ReadFastaRecords(folder.write("large.fas", large + "\0>b\nGG\n"s), [](SequenceRecord&&) { return true; });
    EXPECT_EQ(read.textEndsAt, static_cast<std::int64_t>(large.size()));
}
