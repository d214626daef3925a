/*
 * Tests the format conversion run, which hands alignment files to PRANK, both through the align
 * window and by calling ConvertAlignmentFormats with a RecordingReporter. The window test ticks
 * two files, presses Run and waits for the message box. It then reads the window's process log and
 * file list, which show the run working format by format. The NEXUS tests compare the written file
 * with one made where space is plentiful, and also run on a small tmpfs so that writes run out of
 * room. The last test removes the tools folder and checks that the run stops at once.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "batch/align/AlignWindow.h"
#include "batch/align/FormatRun.h"
#include "model/runs/ExternalAligners.h"
#include "support/GuiTestSupport.h"
#include "support/RecordingReporter.h"
#include "support/SmallDisk.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
// Three records of 27 bases each; the space in the first name is what makes a NEXUS writer quote
// it.
const char* kAlignment =
    ">taxon "
    "one\nATGGCTAGCAAAGGAGAAGAACTTTTC\n>taxon2\nATGGCTAGCAAGGGAGAAGAACTTTTC\n>taxon3\nATGGCAAGCAAAGGAGAAGAGCTTTTC\n";
}

TEST(AlignFormatsTools, ConvertsEveryFileToEveryTickedFormatFormatByFormat) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    // Spaces, a dollar sign and apostrophes in the folder name check that no path passes through a
    // shell unquoted.
    const std::string data = program.path() + "/my data $x 'q'";
    std::filesystem::create_directories(data);
    // The work folder sits inside the program folder so that the last check can see that the run
    // left nothing in it.
    g_TempFolder = program.path() + "/tmp/";
    std::filesystem::create_directories(g_TempFolder);
    g_AlignMode = 13;
    AlignWindow window(nullptr);
    for (const char* name : {"one.fas", "two.fas"}) {
        const std::string path = data + "/" + name;
        TempFolder::WriteFile(path, kAlignment);
        // The second argument ticks each file, and only ticked files are converted.
        window.appendFile(Q(path), true);
    }
    Unit<QPushButton>(&window, "按钮_form_run")->click();
    // The run is in the background, so the test polls for up to two minutes until a message box is
    // recorded.
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::minutes(2)));
    EXPECT_EQ(dialogs->messages[0].text, "Format conversion completed!");
    EXPECT_EQ(window.status(), "Info:    Format conversion completed!");

    auto* log = Unit<QListWidget>(&window, "列表框_form_process");
    // Two files times four formats gives eight log lines.
    ASSERT_EQ(log->count(), 8);
    const char* words[] = {"phylipi", "phylips", "paml", "nexus"};
    for (int i = 0; i < 8; ++i) {
        // Index i / 2 picks the format and i % 2 picks the file, so i = 5 must name "paml" and
        // two.fas: each format is done for both files before the next format starts.
        EXPECT_TRUE(log->item(i)->text().contains(QString("::[%1]::").arg(words[i / 2]))) << i;
        EXPECT_TRUE(log->item(i)->text().endsWith(i % 2 ? "two.fas" : "one.fas")) << i;
    }
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    // The two inputs plus eight outputs, appended after the inputs in the order the log shows, so
    // row 2 is the first output and row 9 the last.
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(2)->text(), Q(data + "/one.phylipi.phy"));
    EXPECT_EQ(list->item(9)->text(), Q(data + "/two.nexus.nex"));
    for (int row = 2; row < 10; ++row) EXPECT_TRUE(std::filesystem::exists(list->item(row)->text().toStdString()));
    EXPECT_EQ(ReadBytes(data + "/one.nexus.nex").find('\''), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(g_TempFolder));
}

// PRANK quotes the NEXUS names; the quotes go on the output's way into place, so the file is never
// PRANK's quoted one, and a disk with room for one copy of the output gets the whole unquoted file.
// With room for none, the failure is logged and nothing is listed or left.
TEST(AlignFormatsTools, NexusOutputLosesItsQuotesOnItsWayIntoPlace) {
    TestProgramFolder program;
    TempFolder work;
    std::string alignment;
    // This takes the first record's 27 bases: everything after the first newline, cut to the row's
    // length.
    const std::string row = std::string(kAlignment).substr(std::string(kAlignment).find('\n') + 1, 27);
    // Twelve records of 2700 bases each give an input of several pages, and each name contains a
    // space.
    for (int taxon = 0; taxon < 12; ++taxon) {
        alignment += ">taxon " + std::to_string(taxon) + "\n";
        for (int block = 0; block < 100; ++block) alignment += row;
        alignment += "\n";
    }
    // What PRANK writes, measured in a folder with room to spare.
    const std::string roomy = work.write("roomy/in.fas", alignment);
    RecordingReporter measure;
    // The work folder is on the ordinary temp folder in every call, so only the input and output
    // ever land on the small disk.
    ConvertAlignmentFormats({{roomy}, {PrankFormat::Nexus}, work.path()}, measure);
    ASSERT_EQ(measure.outputs, std::vector<std::string>{PrankConvertOutput(roomy, PrankFormat::Nexus)})
        << measure.logText;
    const std::string unquoted = ReadBytes(measure.outputs[0]);
    ASSERT_NE(unquoted.find("taxon 11"), std::string::npos);
    ASSERT_EQ(unquoted.find('\''), std::string::npos);
    // Rounds a byte count up to whole 4096-byte pages, for example 5000 bytes to 2 pages.
    const auto pages = [](size_t bytes) { return (bytes + 4095) / 4096; };
    // PRANK's own file is larger by the quotes: two per name written.
    size_t names = 0;
    // Each name appears once per interleaved block of the file, so this counts every name written,
    // not just the twelve taxa.
    for (size_t at = unquoted.find("taxon "); at != std::string::npos; at = unquoted.find("taxon ", at + 1)) ++names;
    const size_t quoted = pages(unquoted.size() + 2 * names);

    struct Case {
        const char* what;
        size_t outputPages;  // the room left beside the input
        bool written;
    };
    // Room for PRANK's file and half a second copy: the old way, quotes removed after placing, failed
    // there without a word.
    const Case cases[] = {{"room for one copy", quoted + pages(unquoted.size()) / 2, true}, {"no room", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The disk holds the input's pages plus the room given to the output for the case.
        SmallDisk disk((pages(alignment.size()) + c.outputPages) * 4096);
        // A refused mount skips the whole test, not just this case.
        SKIP_WITHOUT_SMALL_DISK(disk);
        const std::string input = TempFolder::WriteFile(disk.file("in.fas"), alignment);
        const std::string output = PrankConvertOutput(input, PrankFormat::Nexus);
        RecordingReporter reporter;
        ConvertAlignmentFormats({{input}, {PrankFormat::Nexus}, work.path()}, reporter);
        if (c.written) {
            EXPECT_EQ(reporter.outputs, std::vector<std::string>{output}) << reporter.logText;
            const std::string written = ReadBytes(output);
            EXPECT_EQ(written.find('\''), std::string::npos) << "PRANK's quotes are left";
            EXPECT_TRUE(written == unquoted) << "the output differs from the one written with room to spare";
        } else {
            EXPECT_TRUE(reporter.outputs.empty());
            EXPECT_NE(reporter.logText.find("Failed! cannot write " + output), std::string::npos) << reporter.logText;
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(disk.path())) left.push_back(entry.path());
        // Two entries are the input and the output, and one entry is the input alone; anything
        // more is a file the run failed to remove.
        EXPECT_EQ(left.size(), c.written ? 2u : 1u) << "a temporary file is left";
    }
}

// A name with an apostrophe: PRANK's NEXUS file is whole, so it is written, and the name keeps its
// apostrophe when the quotes around it go.
TEST(AlignFormatsTools, NexusNameWithAnApostropheIsConverted) {
    TestProgramFolder program;
    TempFolder work;
    // One name holds an apostrophe and one holds a space, so both kinds of quoting are covered.
    const std::string input = work.write("mice.fas", ">Mus's\nATGAAA\n>Homo sapiens\nATGAAG\n>rat\nATGCCC\n");
    RecordingReporter reporter;
    ConvertAlignmentFormats({{input}, {PrankFormat::Nexus}, work.path()}, reporter);
    ASSERT_EQ(reporter.outputs, std::vector<std::string>{PrankConvertOutput(input, PrankFormat::Nexus)})
        << reporter.logText;
    EXPECT_TRUE(reporter.tallied.empty()) << reporter.logText;
    const std::string written = ReadBytes(reporter.outputs[0]);
    EXPECT_NE(written.find("\nMus's "), std::string::npos) << written;
    EXPECT_NE(written.find("\nHomo sapiens "), std::string::npos) << written;
    // NEXUS escapes an apostrophe inside a quoted name by doubling it, and no doubled apostrophe
    // may remain once the quotes are removed.
    EXPECT_EQ(written.find("''"), std::string::npos) << written;
}

TEST(AlignFormatsTools, MissingPrankStopsBeforeAnything) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    // Without the tools folder, PRANK cannot be found.
    std::filesystem::remove(program.file("tools"));
    AlignWindow window(nullptr);
    window.appendFile("/data/a.fas", true);
    Unit<QPushButton>(&window, "按钮_form_run")->click();
    // If MissingAligner reports nothing, the expected text becomes "Error: runs", which the status
    // cannot match, so the test fails instead of passing vacuously.
    const std::string missing = MissingAligner(Aligner::Prank).value_or("runs");
    EXPECT_EQ(window.status(), Q("Error: " + missing));
    auto* log = Unit<QListWidget>(&window, "列表框_form_process");
    // One log line shows that the run stopped before any file was touched.
    ASSERT_EQ(log->count(), 1);
    EXPECT_TRUE(log->item(0)->text().endsWith(Q(": Error: " + missing))) << log->item(0)->text().toStdString();
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮_form_run")->isEnabled());
}
