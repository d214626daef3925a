#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "batch/align/AlignWindow.h"
#include "support/GuiTestSupport.h"
#include "ui/DialogService.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"

namespace {
const char* kAlignment =
    ">taxon "
    "one\nATGGCTAGCAAAGGAGAAGAACTTTTC\n>taxon2\nATGGCTAGCAAGGGAGAAGAACTTTTC\n>taxon3\nATGGCAAGCAAAGGAGAAGAGCTTTTC\n";
}

TEST(AlignFormatsTools, ConvertsEveryFileToEveryTickedFormatFormatByFormat) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    const std::string data = program.path() + "/my data $x 'q'";
    std::filesystem::create_directories(data);
    g_TempFolder = program.path() + "/tmp/";
    std::filesystem::create_directories(g_TempFolder);
    g_AlignMode = 13;
    AlignWindow window(nullptr);
    for (const char* name : {"one.fas", "two.fas"}) {
        const std::string path = data + "/" + name;
        TempFolder::WriteFile(path, kAlignment);
        window.appendFile(Q(path), true);
    }
    Unit<QPushButton>(&window, "按钮_form_run")->click();
    ASSERT_TRUE(WaitUntil([&] { return !dialogs->messages.isEmpty(); }, std::chrono::minutes(2)));
    EXPECT_EQ(dialogs->messages[0].text, "Format conversion completed!");
    EXPECT_EQ(window.status(), "Info:    Format conversion completed!");

    auto* log = Unit<QListWidget>(&window, "列表框_form_process");
    ASSERT_EQ(log->count(), 8);
    const char* words[] = {"phylipi", "phylips", "paml", "nexus"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(log->item(i)->text().contains(QString("::[%1]::").arg(words[i / 2]))) << i;
        EXPECT_TRUE(log->item(i)->text().endsWith(i % 2 ? "two.fas" : "one.fas")) << i;
    }
    auto* list = Unit<QListWidget>(&window, "选择列表框1");
    ASSERT_EQ(list->count(), 10);
    EXPECT_EQ(list->item(2)->text(), Q(data + "/one.phylipi.phy"));
    EXPECT_EQ(list->item(9)->text(), Q(data + "/two.nexus.nex"));
    for (int row = 2; row < 10; ++row) EXPECT_TRUE(std::filesystem::exists(list->item(row)->text().toStdString()));
    EXPECT_EQ(ReadBytes(data + "/one.nexus.nex").find('\''), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(g_TempFolder));
}

TEST(AlignFormatsTools, MissingPrankStopsBeforeAnything) {
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    std::filesystem::remove(program.file("tools"));
    AlignWindow window(nullptr);
    window.appendFile("/data/a.fas", true);
    Unit<QPushButton>(&window, "按钮_form_run")->click();
    const std::string missing = "PRANK was not found at " + program.path() + "/tools/prank/prank";
    EXPECT_EQ(window.status(), Q("Error: " + missing));
    auto* log = Unit<QListWidget>(&window, "列表框_form_process");
    ASSERT_EQ(log->count(), 1);
    EXPECT_TRUE(log->item(0)->text().endsWith(Q(": Error: " + missing))) << log->item(0)->text().toStdString();
    EXPECT_TRUE(Unit<QPushButton>(&window, "按钮_form_run")->isEnabled());
}
