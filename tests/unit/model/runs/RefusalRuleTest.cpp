#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/runs/RunReporter.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

// One rule says which names hold no regular file, for inputs and outputs alike, with one text: a
// run's input check, its output check and the writer itself agree on every kind of name. A link is
// judged by its target as an input (that is what a reader would open) and as a name as an output (the
// writer replaces it, never writes through it); a binary file is refused as an input only.
TEST(RefusalRule, InputsAndOutputsAreJudgedByOneRuleWithOneText) {
    TempFolder folder;
    const std::string fasta = folder.write("g.fasta", ">g\nACGT\n");
    fs::create_directory(folder.file("folder.fasta"));
    ASSERT_EQ(::mkfifo(folder.file("fifo.fasta").c_str(), 0600), 0);
    fs::create_symlink(fasta, folder.file("link-to-file.fasta"));
    fs::create_symlink("/dev/zero", folder.file("link-to-zero.fasta"));
    fs::create_symlink(folder.file("absent.fasta"), folder.file("dangling.fasta"));
    folder.write("binary.fasta", std::string(">g\nAC\0GT\n", 9));

    struct Case {
        std::string path;
        const char* inputRefusal;  // nullptr: read
        bool outputRefused;
    };
    const Case cases[] = {
        {fasta, nullptr, false},
        {folder.file("absent.fasta"), nullptr, false},  // reading it fails later, with its own reason
        {folder.file("folder.fasta"), NotRegularFileReason, true},
        {folder.file("fifo.fasta"), NotRegularFileReason, true},
        {"/dev/zero", NotRegularFileReason, true},
        {folder.file("link-to-file.fasta"), nullptr, false},
        {folder.file("link-to-zero.fasta"), NotRegularFileReason, false},
        {folder.file("dangling.fasta"), nullptr, false},
        {folder.file("binary.fasta"), BinaryFileReason, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingReporter input;
        EXPECT_EQ(AcceptInputFile(c.path, input), c.inputRefusal == nullptr);
        EXPECT_EQ(input.logText.empty() ? std::string() : input.logText.substr(input.logText.find(": Error: ")),
                  c.inputRefusal ? ": Error: " + std::string(c.inputRefusal) + " " + c.path + "\r\n" : "");
        EXPECT_EQ(input.tallied.failedCount(), c.inputRefusal ? 1u : 0u);
        EXPECT_EQ(IsIrregularFile(c.path), c.inputRefusal == NotRegularFileReason);

        RecordingReporter output;
        EXPECT_EQ(AcceptOutputFile("in.fasta", c.path, output), !c.outputRefused);
        EXPECT_EQ(output.logText.empty() ? std::string() : output.logText.substr(output.logText.find(": Error: ")),
                  c.outputRefused ? ": Error: " + std::string(NotRegularFileReason) + " " + c.path + "\r\n" : "");
        EXPECT_EQ(IsIrregularFile(c.path, LinkUnderName::Replaced), c.outputRefused);
        for (const auto target : {TextFileWriter::Target::WholeOrNothing, TextFileWriter::Target::InPlace}) {
            if (target == TextFileWriter::Target::InPlace && !c.outputRefused) continue;  // it would write there
            const TextFileWriter writer(c.path, target);
            EXPECT_EQ(writer.Error(), c.outputRefused ? NotRegularFileReason : "");
        }
    }
    EXPECT_EQ(ReadBytes(fasta), ">g\nACGT\n");
    EXPECT_TRUE(fs::is_symlink(folder.file("link-to-zero.fasta")));
}
