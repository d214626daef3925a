#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/files/FileHelpers.h"
#include "support/IrregularPaths.h"
#include "support/TempFolder.h"

using namespace std::string_literals;

TEST(PathHelpers, TakePathsApart) {
    struct Case { std::string path, withFolder, bare, name, folder, extension; };
    const Case cases[] = {
        {"/data/gene.part1.fas", "/data/gene.part1", "gene.part1", "gene.part1.fas", "/data", ".fas"},
        {"/data/gene", "/data/gene", "gene", "gene", "/data", ""},
        {"gene.fas", "gene", "gene", "gene.fas", "", ".fas"},
        {"/my.dir/gene", "/my.dir/gene", "gene", "gene", "/my.dir", ""},
        {"/a.b/file.FASTA", "/a.b/file", "file", "file.FASTA", "/a.b", ".FASTA"},
        {"/a/.hidden", "/a/", "", ".hidden", "/a", ".hidden"},
        {"back\\slash.fa", "back\\slash", "back\\slash", "back\\slash.fa", "", ".fa"},
        {"/data/", "/data/", "", "", "/data", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathWithoutExtension(c.path, true), c.withFolder) << c.path;
        EXPECT_EQ(PathWithoutExtension(c.path, false), c.bare) << c.path;
        EXPECT_EQ(FileNameOfPath(c.path), c.name) << c.path;
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
    }
}

TEST(PathHelpers, StripTrailingBackslashRemovesOneSlash) {
    std::string path = "/data//";
    StripTrailingBackslash(path);
    EXPECT_EQ(path, "/data/");
    StripTrailingBackslash(path);
    EXPECT_EQ(path, "/data");
    StripTrailingBackslash(path);
    EXPECT_EQ(path, "/data");
}

TEST(PathHelpers, IsFolderStripsOneSlashAndTestsForAFolder) {
    TempFolder temp;
    const std::string file = temp.write("x.fas", ">a\n");
    struct Case { std::string path, after; bool folder; };
    const Case cases[] = {
        {temp.path() + "/", temp.path(), true},
        {temp.path(), temp.path(), true},
        {file, file, false},
        {file + "/", file, false},
        {temp.file("missing") + "/", temp.file("missing"), false},
        {"/", "", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(IsFolder(path), c.folder) << c.path;
        EXPECT_EQ(path, c.after) << c.path;
    }
}

TEST(TimestampText, PadsFieldsToTwoDigits) {
    std::tm t{};
    t.tm_year = 2018 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    EXPECT_EQ(TimestampText(t), "2018-03-05-00-00-00");
    t.tm_hour = 23;
    t.tm_min = 7;
    t.tm_sec = 9;
    EXPECT_EQ(TimestampText(t, 1), "2018-03-05-23-07-09");
    EXPECT_EQ(TimestampText(t, 2), "2018-03-05");
    EXPECT_EQ(TimestampText(t, 0), "2018-03-05");
}

TEST(TimestampText, NowHasTheFullForm) {
    const std::string now = TimestampText();
    ASSERT_EQ(now.size(), 19u) << now;
    for (const std::size_t dash : {4u, 7u, 10u, 13u, 16u}) EXPECT_EQ(now[dash], '-') << now;
    EXPECT_EQ(TimestampText(2).size(), 10u);
}

TEST(SortTextArray, OrdersWithFoldedCaseAndKeepsTies) {
    using Texts = std::vector<std::string>;
    struct Case { Texts in; int order; bool caseSensitive; Texts out; };
    const Case cases[] = {
        {{"b.fas", "A.fas", "a.fas"}, 0, false, {"A.fas", "a.fas", "b.fas"}},
        // Equal texts keep their input order in both directions.
        {{"B", "b", "a"}, 0, false, {"a", "B", "b"}},
        {{"B", "c", "b", "a"}, 1, false, {"c", "B", "b", "a"}},
        // Case counts: upper-case letters sort before lower-case ones.
        {{"b", "a", "B", "A"}, 0, true, {"A", "B", "a", "b"}},
        // Letters fold to lower case, so '_' (0x5F) sorts before them and '[' too.
        {{"a", "_", "Z", "["}, 0, false, {"[", "_", "a", "Z"}},
        // A prefix sorts first; bytes above 0x7F compare unsigned, after ASCII.
        {{"\xE4\xB8\xAD", "ab", "a"}, 0, false, {"a", "ab", "\xE4\xB8\xAD"}},
        // Any other order leaves the array alone.
        {{"b", "a"}, 2, false, {"b", "a"}},
        {{"b", "a"}, -1, false, {"b", "a"}},
        {{}, 0, false, {}},
    };
    for (const auto& c : cases) {
        Texts texts = c.in;
        SortTextArray(texts, c.order, c.caseSensitive);
        EXPECT_EQ(texts, c.out) << "order " << c.order << " first " << (c.in.empty() ? "" : c.in[0]);
    }
}

TEST(ReadTextFile, EndsEveryLineWithCrLf) {
    TempFolder temp;
    EXPECT_EQ(ReadTextFile(temp.write("a.txt", "one\ntwo")).text, "one\r\ntwo\r\n");
    EXPECT_EQ(ReadTextFile(temp.write("b.txt", "one\r\n\r\ntwo\r\n")).text, "one\r\n\r\ntwo\r\n");
    // A file of CR LF lines is taken as it is; anything else in it is still made CR LF.
    struct Case { const char* bytes; const char* text; };
    for (const Case& c : {Case{"one\r\ntwo", "one\r\ntwo\r\n"}, Case{"one\r\ntwo\nx\r\n", "one\r\ntwo\r\nx\r\n"},
                          Case{"\none\r\n", "\r\none\r\n"}, Case{"one\r\r\n", "one\r\r\n"}, Case{"\r\n", "\r\n"}})
        EXPECT_EQ(ReadTextFile(temp.write("d.txt", c.bytes)).text, c.text) << c.bytes;
}

TEST(ReadFastaOneLine, JoinsEachRecordOntoOneLine) {
    TempFolder temp;
    const std::string path = temp.write("a.fas", "title\n>a\nAC\nGT\n>b\n");
    EXPECT_EQ(ReadFastaOneLine(path).text, ">a\r\nACGT\r\n>b\r\n");
}

// An empty file is read as an empty text; a file that cannot be read is no text at all, and says why.
// A path that names no regular file is never opened (a FIFO would hold the reader).
TEST(FileReaders, TellAnEmptyFileFromOneThatCannotBeRead) {
    TempFolder temp;
    const IrregularInputs irregular(temp.path());
    const UnreadableFile unreadable(temp.path());
    const std::string huge = SparseHugeFile(temp.path());
    ASSERT_TRUE(irregular.ok && unreadable.ok && !huge.empty());
    struct Case {
        std::string path;
        ReadLimit limit;
        std::string failure;  // the whole reason, or its start when it ends in "..."
    };
    const std::string hugeSize = "4,398,046,511,104 bytes, ";
    const Case cases[] = {
        {temp.write("empty.fas", ""), {}, ""},
        {temp.file("missing.fas"), {}, "No such file or directory"},
        {irregular.fifo, {}, "not a regular file"},
        {irregular.zero, {}, "not a regular file"},
        {irregular.directory, {}, "not a regular file"},
        {unreadable.path, {}, unreadable.why},
        {huge, {.maxBytes = 30'000'000}, hugeSize + "more than the 30,000,000 bytes this window opens"},
        {huge, {}, hugeSize + "more than the memory free can hold (..."},
        {temp.write("small.fas", ">a\nACGT\n"), {.maxBytes = 7}, "8 bytes, more than the 7 bytes this window opens"},
    };
    // The reason, or its start when the case's ends in "...".
    const auto says = [](const std::string& failure, const std::string& expected) {
        return expected.ends_with("...") ? failure.starts_with(expected.substr(0, expected.size() - 3))
                                         : failure == expected;
    };
    for (const Case& c : cases) {
        const FileText read = ReadTextFile(c.path, nullptr, c.limit);
        EXPECT_EQ(read.text, "") << c.path;
        EXPECT_EQ(read.ok(), c.failure.empty()) << c.path;
        EXPECT_TRUE(says(read.failure, c.failure)) << c.path << ": " << read.failure;
        if (c.limit.maxBytes < 0) {
            const FileText oneLine = ReadFastaOneLine(c.path);
            EXPECT_EQ(oneLine.text, "") << c.path;
            EXPECT_TRUE(says(oneLine.failure, c.failure)) << c.path << ": " << oneLine.failure;
        }
        // Judged without opening: what only a read can tell is not known before.
        const bool knownUnopened = c.path != unreadable.path && c.path != temp.file("missing.fas");
        EXPECT_TRUE(says(ReadRefusal(c.path, c.limit), knownUnopened ? c.failure : "")) << c.path;
    }
}

// Files that are not tidy FASTA: both readers must give a defined text and never stop early.
TEST(FileReaders, HostileFileContents) {
    const std::string longLine(3'000'000, 'A');
    struct Case { const char* what; std::string bytes, text, oneLine; };
    const Case cases[] = {
        {"no header line", "title\nACGT\n", "title\r\nACGT\r\n", ""},
        {"empty records", ">a\n>b\n\n>c", ">a\r\n>b\r\n\r\n>c\r\n", ">a\r\n\r\n>b\r\n\r\n>c\r\n"},
        {"empty lines inside a record", ">a\n\nAC\n\nGT\n", ">a\r\n\r\nAC\r\n\r\nGT\r\n", ">a\r\nACGT"},
        // A lone CR is no line end: the file is one line, as the FASTA loader reads it too.
        {"CR-only ends", ">a\rAC\rGT\r", ">a\rAC\rGT\r\r\n", ">a\rAC\rGT\r\r\n"},
        {"CR LF ends", ">a\r\nAC\r\n>b\r\nGT\r\n", ">a\r\nAC\r\n>b\r\nGT\r\n", ">a\r\nAC\r\n>b\r\nGT"},
        // NUL and 0x1A are ordinary bytes: nothing after them is lost.
        {"NUL and 0x1A bytes", ">a\nA\0C\n\x1A\n>b\nGT"s, ">a\r\nA\0C\r\n\x1A\r\n>b\r\nGT\r\n"s,
         ">a\r\nA\0C\x1A\r\n>b\r\nGT"s},
        {"blanks around lines", "\xE3\x80\x80 >a x \n  AC\xE3\x80\x80\n G T\n",
         "\xE3\x80\x80 >a x \r\n  AC\xE3\x80\x80\r\n G T\r\n", ">a x\r\nACG T"},
        {"blank-only file", "   \n\xE3\x80\x80\n", "   \r\n\xE3\x80\x80\r\n", ""},
        {"header '>' alone", ">\nAC\n", ">\r\nAC\r\n", ">\r\nAC"},
        {"very long line", ">a\n" + longLine + "\n" + longLine + "\n", ">a\r\n" + longLine + "\r\n" + longLine + "\r\n",
         ">a\r\n" + longLine + longLine},
    };
    TempFolder temp;
    for (const auto& c : cases) {
        const std::string path = temp.write("hostile.fas", c.bytes);
        EXPECT_EQ(ReadTextFile(path).text, c.text) << c.what;
        EXPECT_EQ(ReadFastaOneLine(path).text, c.oneLine) << c.what;
    }
}

// The streaming line reader gives exactly the lines the whole-file reader gives that begin with the
// byte, also when a line crosses the reader's 64 kB reads.
TEST(FileReaders, StreamedLinesStartingWithAByteMatchTheWholeFileReader) {
    const std::string longName = ">" + std::string(70'000, 'n');
    const std::string cases[] = {
        "",
        ">a\nAC\n>b\r\nGT",
        ">last without line end",
        "x\n>\n\n>>double\r\r\n",
        std::string(65'530, 'A') + "\n>across the first read\r\nACGT\n",
        std::string(65'535, 'A') + "\n" + longName + "\r\n" + std::string(100'000, 'C') + "\n>end",
        "no headers\nat all\n",
    };
    TempFolder temp;
    for (const std::string& text : cases) {
        const std::string path = temp.write("f.fa", text);
        std::vector<std::string> whole, streamed;
        ASSERT_TRUE(ForEachFileLine(path, [&](std::string_view line) {
            if (!line.empty() && line.front() == '>') whole.emplace_back(line);
        }));
        ASSERT_TRUE(ForEachLineStartingWith(path, '>', [&](std::string_view line) {
            streamed.emplace_back(line);
            return true;
        }));
        EXPECT_EQ(streamed, whole) << text.substr(0, 40);
    }
    // Stopping by the answer or between reads; a missing file or a folder.
    const std::string path = temp.write("g.fa", ">1\n>2\n>3\n");
    int seen = 0;
    EXPECT_TRUE(ForEachLineStartingWith(path, '>', [&](std::string_view) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
    seen = 0;
    EXPECT_TRUE(ForEachLineStartingWith(path, '>', [&](std::string_view) { return ++seen > 0; }, [] { return true; }));
    EXPECT_EQ(seen, 0);
    EXPECT_FALSE(ForEachLineStartingWith(temp.file("none"), '>', [](std::string_view) { return true; }));
    EXPECT_FALSE(ForEachLineStartingWith(temp.path(), '>', [](std::string_view) { return true; }));
}
