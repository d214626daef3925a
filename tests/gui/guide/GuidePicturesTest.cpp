#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <string>

#include "buildtools/pictures/PictureSupport.h"
#include "editor/EditorWindow.h"
#include "editor/SequenceTextView.h"
#include "support/GuiTestSupport.h"
#include "ui/ProgramValues.h"

namespace {
std::string LongFasta() {
    std::string text;
    for (int record = 0; record < 2000; ++record) {
        text += ">Species_" + std::to_string(record) + "\n";
        for (int line = 0; line < 20; ++line) text += "ATGGCGTTAGCACCGGATTACGGTAGCATCGATCGATCGGCTAGCTAGGCTAGCATGCATC\n";
    }
    return text;
}
}  // namespace

// The editor shows at once and reads its file behind: a picture step that does not wait for the text
// fails (the build stops), and the same step after the reading gives the picture.
TEST(GuidePictures, APictureTakenBeforeItsWindowShowsItsFileFails) {
    TestProgramFolder program;
    program.startProgram();
    ScopedDialogStub dialogs;
    TempFolder folder;
    g_EditorPendingFile = folder.write("concatenated.fasta", LongFasta());
    EditorWindow editor(nullptr);
    editor.show();
    const QString pictures = Q(folder.path());
    try {
        SavePicture(&editor, pictures, QStringLiteral("walk-editor"));
        ADD_FAILURE() << "a picture of an editor still reading its file was taken";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find("walk-editor: taken before its window shows what the guide says"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("walk-editor.png")));

    WaitUntilReady(&editor);
    EXPECT_FALSE(editor.textBox()->isEmpty());
    SavePicture(&editor, pictures, QStringLiteral("walk-editor"));
    EXPECT_TRUE(std::filesystem::exists(folder.file("walk-editor.png")));
}

// The title bar of a picture reads as the desktop draws it: Qt's "[*]" mark is a "*" for unsaved
// edits and nothing otherwise.
TEST(GuidePictures, TitlesReadAsTheDesktopShowsThem) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Corvidane::Editor - genes.fasta[*]"));
    EXPECT_EQ(ShownTitle(&window), "Corvidane::Editor - genes.fasta");
    window.setWindowModified(true);
    EXPECT_EQ(ShownTitle(&window), "Corvidane::Editor - genes.fasta*");
    window.setWindowTitle(QStringLiteral("Corvidane::Align"));
    EXPECT_EQ(ShownTitle(&window), "Corvidane::Align");
}
