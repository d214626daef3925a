#include <gtest/gtest.h>

#include <pthread.h>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "model/sequences/SequenceSet.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

namespace {

// The reader reads files in pieces of this size; records and lines that cross a piece boundary are
// where a streaming reader goes wrong.
constexpr size_t kReadPiece = 8 << 20;

std::vector<SequenceRecord> loaded(const std::string& path) {
    SequenceSet set;
    EXPECT_TRUE(set.LoadFasta(path)) << path;
    return set.Records();
}

// Records as a receiver that only looks at them sees them: their buffers go back to the reader.
std::vector<SequenceRecord> streamedByCopy(const std::string& path, bool* read = nullptr) {
    std::vector<SequenceRecord> records;
    const bool ok = ReadFastaRecords(path, [&](SequenceRecord&& record) {
        records.push_back(record);
        return true;
    });
    if (read) *read = ok;
    return records;
}

// Records as a receiver that keeps them sees them.
std::vector<SequenceRecord> streamedByMove(const std::string& path) {
    std::vector<SequenceRecord> records;
    EXPECT_TRUE(ReadFastaRecords(path, [&](SequenceRecord&& record) {
        records.push_back(std::move(record));
        return true;
    })) << path;
    return records;
}

std::string residues(size_t length, size_t seed) {
    std::string text(length, 'A');
    for (size_t i = 0; i < length; ++i) text[i] = "ACGTacgtN"[(i * 7 + seed) % 9];
    return text;
}

// Appends residues as lines of width letters ended by lineEnd.
void appendLines(std::string& bytes, const std::string& letters, size_t width, std::string_view lineEnd) {
    for (size_t at = 0; at < letters.size(); at += width) bytes.append(letters, at, width).append(lineEnd);
}

}  // namespace

// The stream applies the same reading rule as LoadFasta, whether the receiver keeps the records or
// hands their buffers back; so does reading the same bytes from memory (the editor's text).
TEST(ReadFastaRecords, SameRecordsAsLoadFastaOnHostileInputs) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t records;
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF>a\nAC\n>b\nGT\n", 2},
        {"byte-order mark alone", "\xEF\xBB\xBF", 0},
        {"byte-order mark before text", "\xEF\xBB\xBFtitle\n>a\nAC\n", 1},
        {"CR only, one long line", ">a\rAC\rGT\r>b\rTT\r", 1},
        {"CR LF", ">a x\r\nAC\r\nGT\r\n>b\r\n\r\nTT", 2},
        {"NUL ends the text", ">a\nAC\n>b\nGG\0\n>c\nTT\n"s, 2},
        {"NUL inside a header", ">a\nAC\n>b\0c\nGG\n"s, 2},
        {"0x1A ends the text", ">a\nAC\x1A\n>b\nGG\n", 1},
        {"0x1A before any header", "\x1A>a\nAC\n", 0},
        {"text before the first header", "title line\n\nACGT\n  \n>a\nAC\n", 1},
        {"empty records", ">\n>\n>x\n\n>y", 4},
        {"header at the end without line end", ">a\nAC\n>last", 2},
        {"indented headers and residues", "  >a\n A>C \n\xE3\x80\x80>b\xE3\x80\x80\nG\xE3\x80\x80T\n", 2},
        {"blank and tab lines", ">a\n \n\t\nAC\n", 1},
        {"small record after a large one", ">big\n" + residues(100000, 1) + "\n>small\nAC\n>empty\n", 3},
        {"a '>' inside a line", "x>y\n>a\nA>C\n", 1},
    };
    TempFolder temp;
    for (const auto& c : cases) {
        const std::string path = temp.write("in.fasta", c.bytes);
        const auto expected = loaded(path);
        EXPECT_EQ(expected.size(), c.records) << c.what;
        bool read = false;
        EXPECT_EQ(streamedByCopy(path, &read), expected) << c.what;
        EXPECT_TRUE(read) << c.what;
        EXPECT_EQ(streamedByMove(path), expected) << c.what;
        EXPECT_EQ(CountFastaRecords(path), expected.size()) << c.what;  // counted without the residues
        // Passing over the residues finds the same names where the records lie.
        std::vector<std::pair<std::string, FastaRecordSpan>> spans, nameSpans;
        EXPECT_TRUE(ReadFastaRecordSpans(path, [&](SequenceRecord&& record, FastaRecordSpan span) {
            spans.emplace_back(record.name.Text(), span);
            return true;
        })) << c.what;
        EXPECT_TRUE(ReadFastaNameSpans(path, [&](SequenceRecord&& record, FastaRecordSpan span) {
            EXPECT_TRUE(record.sequence.Residues().empty()) << c.what;
            nameSpans.emplace_back(record.name.Text(), span);
            return true;
        })) << c.what;
        ASSERT_EQ(nameSpans.size(), spans.size()) << c.what;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(nameSpans[i].first, spans[i].first) << c.what;
            EXPECT_EQ(nameSpans[i].second.begin, spans[i].second.begin) << c.what;
            EXPECT_EQ(nameSpans[i].second.end, spans[i].second.end) << c.what;
        }
        SequenceSet fromText;
        fromText.LoadFastaText(c.bytes);
        EXPECT_EQ(fromText.Records(), expected) << c.what;
    }
}

// Records whose header or line end crosses the reader's piece boundaries, a record larger than a
// piece, and a large record followed by small ones (whose reused buffer must not show the larger
// record's letters).
TEST(ReadFastaRecords, RecordsAcrossReadPiecesMatchLoadFasta) {
    std::string bytes = ">huge\r\n";
    appendLines(bytes, residues(kReadPiece + 12345, 2), 70, "\r\n");
    size_t seed = 3;
    // Fills with ordinary records until the next byte written lands at position.
    auto fillTo = [&](size_t position) {
        while (bytes.size() + 400 < position) {
            bytes += ">fill" + std::to_string(seed) + "\n";
            appendLines(bytes, residues(std::min<size_t>(position - bytes.size() - 300, 5000), seed++), 60, "\n");
        }
        bytes += ">pad\n";
        bytes.append(position - bytes.size() - 1, 'C');
        bytes += '\n';
    };
    // A header longer than a carried line start, read in two pieces with its CR in the first and
    // its LF in the second.
    const std::string longName(100000, 'h');
    fillTo(2 * kReadPiece - longName.size() - 2);
    bytes += ">" + longName + "\r\nACGT\r\n";
    // A short header that begins 3 bytes before a boundary.
    fillTo(3 * kReadPiece - 3);
    bytes += ">split header\nACGTACGT\n>last";
    TempFolder temp;
    const std::string path = temp.write("big.fasta", bytes);
    const auto expected = loaded(path);
    ASSERT_GT(expected.size(), 4u);
    EXPECT_EQ(expected.front().sequence.Length(), static_cast<long long>(kReadPiece + 12345));
    const auto byCopy = streamedByCopy(path);
    ASSERT_EQ(byCopy.size(), expected.size());
    EXPECT_TRUE(byCopy == expected);
    EXPECT_TRUE(streamedByMove(path) == expected);
    EXPECT_EQ(CountFastaRecords(path), expected.size());
    // The boundary records came out whole.
    const auto named = [&](const std::string& name) {
        return std::find_if(byCopy.begin(), byCopy.end(), [&](const auto& r) { return r.name.Text() == name; });
    };
    ASSERT_NE(named(longName), byCopy.end());
    EXPECT_EQ(named(longName)->sequence.Residues(), "ACGT");
    ASSERT_NE(named("split header"), byCopy.end());
    EXPECT_EQ(named("split header")->sequence.Residues(), "ACGTACGT");
}

// A pipe hands the reader a few bytes at a time: every header, mark and line end arrives in pieces.
TEST(ReadFastaRecords, PipeFedByteByByte) {
    const std::string bytes =
        "\xEF\xBB\xBF"
        "pre\n>a one\r\nAC\r\nG T\r\n  >b\n\n>c\nTTT\x1A>d\nAA\n";
    TempFolder temp;
    const std::string file = temp.write("in.fasta", bytes);
    const auto expected = loaded(file);
    ASSERT_EQ(expected.size(), 3u);

    const std::string fifo = temp.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer is there before the reader opens (readers never wait in open() for one); opened for
    // reading and writing, the FIFO does not wait for a reader either.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::thread writer([&] {
        // The reader stops at 0x1A and closes its end while bytes remain: they fit into the pipe,
        // and a write that failed would fail with EPIPE, never end the test program with SIGPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        for (char byte : bytes) {
            if (::write(fd, &byte, 1) != 1) break;
            std::this_thread::yield();
        }
        ::close(fd);
    });
    bool read = false;
    const auto streamed = streamedByCopy(fifo, &read);
    writer.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(streamed, expected);
}

TEST(ReadFastaRecords, ReceiverStopsTheReading) {
    TempFolder temp;
    const std::string path = temp.write("in.fasta", ">a\nA\n>b\nC\n>c\nG\n");
    std::vector<std::string> names;
    EXPECT_TRUE(ReadFastaRecords(path, [&](SequenceRecord&& record) {
        names.push_back(record.name.Text());
        return names.size() < 2;
    }));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    // A count that is stopped has no answer.
    int asked = 0;
    EXPECT_EQ(CountFastaRecords(path, [&] { return ++asked == 2; }), std::nullopt);
    EXPECT_EQ(asked, 2);
}

TEST(ReadFastaRecords, UnreadablePathsGiveFalseAndNoRecord) {
    TempFolder temp;
    for (const std::string& path : {temp.file("missing.fasta"), temp.path()}) {
        bool read = true;
        EXPECT_TRUE(streamedByCopy(path, &read).empty()) << path;
        EXPECT_FALSE(read) << path;
        EXPECT_EQ(CountFastaRecords(path), std::nullopt) << path;
    }
}
