#include <gtest/gtest.h>

#include <filesystem>

#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "model/files/BatchOutputPath.h"
#include "support/GuiTestSupport.h"
#include "support/GzipBytes.h"
#include "support/LoopbackHttpServer.h"
#include "ui/DialogService.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"

// A web address dropped on the editor brings at most what the editor opens from a file, however
// small the answer is on the wire.
TEST(EditorFetch, AnswerLargerThanTheEditorOpensIsRefusedAndTheTextStays) {
    InitGlobals();
    TestProgramFolder program;
    ScopedDialogStub dialogs;
    g_TempFolder = program.path() + "/tmp/";
    std::filesystem::create_directories(g_TempFolder);
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    const std::string bomb = GzippedZeros(MaxViewFileSize + 1);
    ASSERT_FALSE(bomb.empty());
    ASSERT_LT(bomb.size(), 100'000u);
    server.set("/genes.fas", {.body = bomb, .encoding = "gzip"});

    EditorWindow editor(nullptr);
    editor.textBox()->setText(">mine\r\nTTTT\r\n");
    editor.FetchDroppedUrl(Q(server.url("/genes.fas")));
    ASSERT_TRUE(WaitUntil([&] { return !editor.fetching(); }));
    EXPECT_EQ(editor.statusParts()->part(0),
              Q("Error: cannot fetch " + server.url("/genes.fas") + ": the answer is larger than 30,000,000 bytes"));
    EXPECT_EQ(editor.textBox()->text(), ">mine\r\nTTTT\r\n");
    InitGlobals();
}
