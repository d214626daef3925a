#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

// Names in the folder, to see that no temporary file stays behind.
std::set<std::string> entries(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.insert(entry.path().filename());
    return names;
}

}  // namespace

TEST(TextFileWriter, WholeOrNothingReplacesTheFileOnlyOnClose) {
    TempFolder temp;
    const std::string path = temp.write("out.fasta", "old");
    TextFileWriter out(path, TextFileWriter::Target::WholeOrNothing);
    out.WriteLine("new");
    out.Write(std::string(3 << 20, 'A'));  // past the buffer: part of the text is in the file already
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(ReadBytes(path), "new\r\n" + std::string(3 << 20, 'A'));
    EXPECT_EQ(entries(temp), std::set<std::string>{"out.fasta"});
}

// A large output goes to the disk in steps while it is written (and leaves the page cache): the old
// file stays until Close, and the new one is whole, whatever the sizes of the pieces written.
TEST(TextFileWriter, ALargeOutputStreamedToTheDiskIsWholeAndOnlyOnClose) {
    TempFolder temp;
    const std::string path = temp.write("big.fasta", "old");
    std::string expected;
    TextFileWriter out(path);
    for (int piece = 0; expected.size() < (24u << 20); ++piece) {
        const std::string text(static_cast<size_t>(1 + (piece * 7919) % (3 << 20)), "ACGT"[piece % 4]);
        out.Write(text);
        expected += text;
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(out.Close());
    EXPECT_TRUE(ReadBytes(path) == expected);
    EXPECT_EQ(entries(temp), std::set<std::string>{"big.fasta"});
}

// A writer can take back what it wrote after a position, whether that text is still buffered or
// already in the file, and goes on writing from there.
TEST(TextFileWriter, TakesBackTextWrittenAfterAPosition) {
    const std::string head(3 << 20, 'H');  // past the buffer: in the file when taken back
    struct Case {
        const char* name;
        std::size_t keptOfTail;  // how much of the tail written after head stays
        std::size_t tailSize;
    };
    const Case cases[] = {
        {"in the buffer", 10, 100},
        {"in the file", 0, 5u << 20},
        {"part of the file", 1u << 20, 5u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string path = temp.file("out.fasta");
        TextFileWriter out(path);
        out.Write(head);
        const std::string tail(c.tailSize, 'T');
        out.Write(tail);
        EXPECT_EQ(out.Size(), head.size() + tail.size());
        out.TruncateTo(head.size() + c.keptOfTail);
        EXPECT_EQ(out.Size(), head.size() + c.keptOfTail);
        out.Write("end");
        EXPECT_TRUE(out.Close());
        EXPECT_TRUE(ReadBytes(path) == head + tail.substr(0, c.keptOfTail) + "end");
        EXPECT_EQ(entries(temp), std::set<std::string>{"out.fasta"});
    }
}

// Sync is the first half of Close: the file is complete but keeps its temporary name until Close.
TEST(TextFileWriter, SyncedOutputTakesItsNameOnlyOnClose) {
    TempFolder temp;
    const std::string path = temp.write("out.fasta", "old");
    TextFileWriter out(path);
    out.WriteLine("new");
    EXPECT_TRUE(out.Sync());
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    {
        const FileSizeLimit fullDisk(1000);
        TextFileWriter failing(path);
        failing.Write(std::string(5000, 'A'));
        EXPECT_FALSE(failing.Sync());
        EXPECT_FALSE(failing.Close());
    }
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    TextFileWriter synced(temp.file("never.fasta"));
    synced.WriteLine("dropped");
    EXPECT_TRUE(synced.Sync());
    synced.Discard();
    EXPECT_EQ(entries(temp), std::set<std::string>{"out.fasta"});
}

TEST(TextFileWriter, WholeOrNothingNotClosedLeavesTheOldFile) {
    TempFolder temp;
    const std::string path = temp.write("out.fasta", "old");
    {
        TextFileWriter discarded(path, TextFileWriter::Target::WholeOrNothing);
        discarded.Write(std::string(3 << 20, 'A'));
        discarded.Discard();
        EXPECT_FALSE(discarded.Close());
    }
    {
        TextFileWriter abandoned(path, TextFileWriter::Target::WholeOrNothing);
        abandoned.Write("partial");
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(entries(temp), std::set<std::string>{"out.fasta"});
}

TEST(TextFileWriter, WholeOrNothingReportsAnOutputThatCannotBePlaced) {
    TempFolder temp;
    std::filesystem::create_directory(temp.file("taken.fasta"));  // a folder under the name
    TextFileWriter blocked(temp.file("taken.fasta"), TextFileWriter::Target::WholeOrNothing);
    blocked.WriteLine("x");
    EXPECT_FALSE(blocked.Close());
    EXPECT_TRUE(std::filesystem::is_directory(temp.file("taken.fasta")));

    TextFileWriter nowhere(temp.file("missing/out.fasta"), TextFileWriter::Target::WholeOrNothing);
    EXPECT_FALSE(nowhere.Ok());
    EXPECT_FALSE(nowhere.Close());
    EXPECT_EQ(entries(temp), std::set<std::string>{"taken.fasta"});
}

TEST(TextFileWriter, WholeOrNothingIsTheDefaultAndKeepsTheOldFileOnAFullDisk) {
    TempFolder temp;
    const std::string path = temp.write("out.fasta", "old");
    {
        const FileSizeLimit fullDisk(1000);
        TextFileWriter out(path);
        out.Write(std::string(5000, 'A'));
        EXPECT_FALSE(out.Close());
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(entries(temp), std::set<std::string>{"out.fasta"});
}

TEST(TextFileWriter, AReplacedFileKeepsItsPermissions) {
    TempFolder temp;
    const std::string path = temp.write("out.fasta", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    TextFileWriter out(path, TextFileWriter::Target::WholeOrNothing);
    out.Write("new");
    ASSERT_TRUE(out.Close());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // A new file gets the usual permissions, not those of the temporary file.
    const mode_t mask = ::umask(022);
    TextFileWriter fresh(temp.file("fresh.fasta"));
    ASSERT_TRUE(fresh.Close());
    ::umask(mask);
    ASSERT_EQ(::stat(temp.file("fresh.fasta").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// An output whose name is a symbolic link replaces the link: what it points at (an input, another's
// file elsewhere) stays as it was. A file saved again where the user keeps it behind a link is
// written through the link, which stays.
TEST(TextFileWriter, AnOutputReplacesALinkUnderItsNameUnlessToldToWriteThrough) {
    struct Case {
        TextFileWriter::Target target;
        bool staysALink;
    };
    for (const Case c : {Case{TextFileWriter::Target::WholeOrNothing, false},
                         Case{TextFileWriter::Target::WholeOrNothingThroughLink, true}}) {
        SCOPED_TRACE(c.staysALink);
        TempFolder temp;
        TempFolder elsewhere;
        const std::string target = elsewhere.write("data.fasta", "another's file");
        ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
        const std::string link = temp.file("x.aa.fasta");
        std::filesystem::create_symlink(target, link);
        TextFileWriter out(link, c.target);
        out.Write("new");
        ASSERT_TRUE(out.Close()) << out.Error();
        EXPECT_EQ(std::filesystem::is_symlink(link), c.staysALink);
        EXPECT_EQ(ReadBytes(link), "new");
        EXPECT_EQ(ReadBytes(target), c.staysALink ? "new" : "another's file");
        EXPECT_EQ(entries(temp), std::set<std::string>{"x.aa.fasta"});
    }
}

// A name that holds no regular file is refused before anything is opened: a FIFO (a writer that
// opened it would wait for a reader for ever, or feed whoever reads), a device, a folder. The
// writer fails and says why; the name keeps what it holds.
TEST(TextFileWriter, ANameThatHoldsNoRegularFileIsRefused) {
    TempFolder temp;
    const std::string fifo = temp.file("x.aa.fasta");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader is there, so a writer that opened the FIFO would not hang the test but write to it.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::filesystem::create_directory(temp.file("d.fasta"));
    for (const auto target : {TextFileWriter::Target::WholeOrNothing, TextFileWriter::Target::WholeOrNothingThroughLink,
                              TextFileWriter::Target::InPlace}) {
        for (const std::string& path :
             {fifo, std::string("/dev/null"), std::string("/dev/full"), temp.file("d.fasta")}) {
            SCOPED_TRACE(path);
            TextFileWriter out(path, target);
            out.Write("anything");
            EXPECT_FALSE(out.Ok());
            EXPECT_FALSE(out.Close());
            EXPECT_EQ(out.Error(), NotRegularFileReason);
        }
    }
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "the FIFO was written";
    ::close(reader);
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(entries(temp), (std::set<std::string>{"d.fasta", "x.aa.fasta"}));
}

TEST(TextFileWriter, FilesClosedTogetherAllChangeOrNoneDoes) {
    TempFolder temp;
    const std::string first = temp.write("a.fasta", "old a");
    const std::string second = temp.write("a.map", "old map");
    {
        TextFileWriter a(first), b(second);
        a.Write("new a");
        b.Write("new map");
        EXPECT_TRUE(TextFileWriter::CloseTogether({&a, &b}));
    }
    EXPECT_EQ(ReadBytes(first), "new a");
    EXPECT_EQ(ReadBytes(second), "new map");
    {
        // The second cannot be placed (a folder holds its name): the first gets its old content back.
        std::filesystem::create_directories(temp.file("blocked/x"));
        TextFileWriter a(first), b(temp.file("blocked"));
        a.Write("newer a");
        b.Write("x");
        EXPECT_FALSE(TextFileWriter::CloseTogether({&a, &b}));
    }
    EXPECT_EQ(ReadBytes(first), "new a");
    EXPECT_EQ(entries(temp), (std::set<std::string>{"a.fasta", "a.map", "blocked"}));
}

// A name may take the whole 255 bytes a file system allows: the temporary file beside it, and the
// old file's second name while files are closed together, still fit.
TEST(TextFileWriter, OutputsWithTheLongestNamesAreWritten) {
    TempFolder temp;
    for (const size_t length : {250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 6, 'g') + ".fasta";
        const std::string companion = std::string(length - 4, 'g') + ".map";
        {
            TextFileWriter out(temp.file(name));
            out.WriteLine(">a");
            EXPECT_TRUE(out.Close());
        }
        EXPECT_EQ(ReadBytes(temp.file(name)), ">a\r\n");
        {
            // Both names hold files already: each is replaced through a second name for the old one.
            temp.write(companion, "old");
            TextFileWriter a(temp.file(name)), b(temp.file(companion));
            a.Write("new fasta");
            b.Write("new map");
            EXPECT_TRUE(TextFileWriter::CloseTogether({&a, &b}));
        }
        EXPECT_EQ(ReadBytes(temp.file(name)), "new fasta");
        EXPECT_EQ(ReadBytes(temp.file(companion)), "new map");
        EXPECT_EQ(entries(temp).size(), length == 250u ? 2u : 4u) << "a temporary file is left";
    }
}
