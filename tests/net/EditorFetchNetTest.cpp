#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

namespace {
// The program's globals in a program folder of the test's own, and a loopback server to fetch from.
class EditorFetch : public ::testing::Test {
protected:
    void SetUp() override {
        program.startProgram();
        ASSERT_NE(server.port(), 0);
    }
    void TearDown() override { InitGlobals(); }

    TestProgramFolder program;
    ScopedDialogStub dialogs;
    LoopbackHttpServer server;
};
}  // namespace

// A web address dropped on the editor brings at most what the editor opens from a file, however
// small the answer is on the wire.
TEST_F(EditorFetch, AnswerLargerThanTheEditorOpensIsRefusedAndTheTextStays) {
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
}

// A dropped web address replaces the text as a dropped file does: unsaved text is asked about first,
// and edits made while the page is on its way are asked about again.
TEST_F(EditorFetch, ADroppedAddressAsksBeforeItReplacesUnsavedText) {
    server.set("/genes.fas", {.body = ">web\nAAAA\n"});
    server.set("/slow.fas", {.body = ">slow\nCCCC\n", .delay = std::chrono::milliseconds(300)});
    const auto questions = [&] {
        return std::count_if(dialogs->messages.begin(), dialogs->messages.end(),
                             [](const MessageRequest& m) { return m.buttons == MessageButtons::SaveDiscardCancel; });
    };

    EditorWindow editor(nullptr);
    editor.ReplaceTextByDrop(">dropped, never saved\r\nTTTT\r\n");
    ASSERT_TRUE(editor.hasUnsavedEdits());
    dialogs->answers = {MessageAnswer::Cancel};
    editor.FetchDroppedUrl(Q(server.url("/genes.fas")));
    EXPECT_EQ(questions(), 1);
    EXPECT_FALSE(editor.fetching());
    EXPECT_EQ(editor.textBox()->text(), ">dropped, never saved\r\nTTTT\r\n");

    // Discarded at the drop, then edited while the page comes: asked again, and Cancel keeps the edit.
    dialogs->answers = {MessageAnswer::Discard, MessageAnswer::Cancel};
    editor.FetchDroppedUrl(Q(server.url("/slow.fas")));
    EXPECT_EQ(questions(), 2);
    editor.textBox()->setCursorPosition(0);
    editor.textBox()->insertText("typed ");
    ASSERT_TRUE(WaitUntil([&] { return !editor.fetching(); }));
    EXPECT_EQ(questions(), 3);
    EXPECT_EQ(editor.textBox()->text(), "typed >dropped, never saved\r\nTTTT\r\n");

    dialogs->answers = {MessageAnswer::Discard};
    editor.FetchDroppedUrl(Q(server.url("/genes.fas")));
    ASSERT_TRUE(WaitUntil([&] { return !editor.fetching(); }));
    EXPECT_EQ(questions(), 4);
    EXPECT_EQ(editor.textBox()->text(), ">web\r\nAAAA\r\n");
}
