/*
 * Drives the Setting window's association button against temporary XDG homes, then asks the
 * desktop's own tools what they now report. SettingPage builds the window with the freedesktop
 * service installed and dialogs stubbed, ticks extension boxes and waits until the button is
 * enabled again. RunTool runs an external tool with merged output and a one-minute limit.
 * XdgMimeDefault and GioContentType build on it to query the default handler and a file's content
 * type. WriteRecordingProgram puts a shell script where the program would be, so the path a launch
 * passes can be read back from opened.txt.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/SettingWindow.h"
#include "app/Startup.h"
#include "model/desktop/FileAssociation.h"
#include "model/desktop/OpenCommandLookup.h"
#include "model/desktop/ProgramFolder.h"
#include "support/GuiTestSupport.h"
#include "support/XdgTestHomes.h"
#include "ui/DialogService.h"
#include "ui/FreedesktopServices.h"
#include "ui/PartStatusBar.h"
#include "ui/Units.h"

// These tests run the desktop's own tools (update-mime-database, update-desktop-database,
// xdg-mime, gio, desktop-file-validate) against files written into temporary XDG folders.

namespace {

// The Setting window with the desktop service the program installs at start-up.
struct SettingPage {
    // Declared before installed, which is handed this object, so it is built first and destroyed
    // last. Members are destroyed in reverse order, so the window goes first, then the dialog
    // stub, and only then is the installation undone.
    FreedesktopServices desktop;
    ScopedDesktopServices installed{desktop};
    ScopedDialogStub dialogs;
    std::unique_ptr<SettingWindow> window;

    SettingPage() {
        // A direct SettingWindow member would be built before this constructor body runs. Holding
        // it in a unique_ptr lets the window be made only after InitGlobals has run.
        InitGlobals();
        window = std::make_unique<SettingWindow>();
    }
    // The box number completes the check box's object name, so tick(3) finds the box whose name
    // ends in 3. Boxes are only ever ticked, never cleared, so each case starts from a fresh page.
    void tick(int box) { Unit<QCheckBox>(window.get(), QStringLiteral("选择框%1").arg(box).toUtf8())->setChecked(true); }
    // Clicks the button and waits for the desktop's tools, which run off the GUI thread.
    void associate() {
        auto* button = Unit<QPushButton>(window.get(), "按钮2");
        button->click();
        // The button stays disabled while the desktop tools run. Its return to enabled marks the
        // end of the job. A timeout is recorded as a failure, but the checks that follow still
        // run.
        EXPECT_TRUE(WaitUntil([button] { return button->isEnabled(); }, std::chrono::seconds(90)));
    }
    QString status() const { return Unit<PartStatusBar>(window.get(), "状态条1")->part(0); }
};

// A program folder whose program records the first argument it is started with.
void WriteRecordingProgram(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/corvidane";
    // printf '%s' writes the first argument with no newline and no escape handling, into
    // opened.txt beside the script. This lets the check at the end of the launch test compare the
    // path byte for byte.
    std::ofstream(program, std::ios::binary) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n";
    // perm_options::add keeps the existing bits and adds owner read, write and execute, so the
    // script can be started as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

struct ToolRun {
    // Stays -1 when the tool does not finish within the limit, because RunTool then returns a
    // default ToolRun with empty output.
    int exitCode = -1;
    QString output;
};

ToolRun RunTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment =
                                                                      QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Merged channels put error text into output too, so a validator warning makes the output
    // non-empty.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is 60000 ms. A hung or unstartable tool gives the default ToolRun rather than
    // blocking the test.
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed()};
}

// xdg-mime in its generic mode: it reads the mimeapps.list files itself, as a bare desktop does.
QString XdgMimeDefault(const QString& mimeType) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
    return RunTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType},
                   environment)
        .output;
}

QString GioContentType(const std::string& file) {
    const ToolRun run = RunTool(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                                        QStringLiteral("standard::content-type"), Q(file)});
    // The label string is 24 characters long, ending with ": ", so mid(at + 24) starts at the
    // value. section keeps only the rest of that line.
    const qsizetype at = run.output.indexOf(QStringLiteral("standard::content-type: "));
    // A missing label gives an empty QString. For the not-associated extensions that counts as
    // different, as intended.
    return at < 0 ? QString() : run.output.mid(at + 24).section(u'\n', 0, 0).trimmed();
}

}  // namespace

TEST(FileAssociationTools, SettingPageAssociatesTheChosenExtensions) {
    struct Case {
        const char* name;
        QList<int> ticked;  // box numbers
        std::vector<std::string> associated, notAssociated;
    };
    // Every case lists "fas" as associated, even with no box ticked. notAssociated holds the
    // extensions that must get neither the content type nor the open command.
    const Case cases[] = {
        {"no box ticked", {}, {"fas"}, {"fasta", "fa", "fna", "faa"}},
        {"*.fa and *.fna ticked", {3, 4}, {"fas", "fa"}, {"fna", "fasta"}},
        {"*.fas alone is not read", {1}, {"fas"}, {"fa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh XDG homes and a fresh program folder, so files written by an
        // earlier case cannot satisfy a later one.
        XdgTestHomes homes;
        TestProgramFolder programFolder;
        WriteRecordingProgram(programFolder.path());
        SettingPage page;
        for (int box : c.ticked) page.tick(box);

        page.associate();

        // The expected command is the program's path followed by %f, the desktop-entry field code
        // for a single file.
        const std::string command = ProgramPath("corvidane") + " %f";
        EXPECT_EQ(page.status(), Q("Info: current default program is " + command));
        EXPECT_EQ(RegisteredOpenCommand("fas"), command);
        EXPECT_EQ(XdgMimeDefault(QStringLiteral("application/x-corvidane")), QStringLiteral("corvidane.desktop"));
        // The mime.cache file and the mimeinfo.cache entry only appear if update-mime-database and
        // update-desktop-database actually ran on the written files.
        EXPECT_TRUE(std::filesystem::exists(homes.dataHome() + "/mime/mime.cache")) << "MIME database refreshed";
        EXPECT_NE(ReadBytes(homes.dataHome() + "/applications/mimeinfo.cache").find("application/x-corvidane="),
                  std::string::npos)
            << "desktop database refreshed";
        for (const std::string& extension : c.associated)
            EXPECT_EQ(GioContentType(homes.write("sample." + extension, ">a\r\nACGT\r\n")),
                      QStringLiteral("application/x-corvidane"))
                << extension;
        for (const std::string& extension : c.notAssociated) {
            EXPECT_NE(GioContentType(homes.write("sample." + extension, ">a\r\nACGT\r\n")),
                      QStringLiteral("application/x-corvidane"))
                << extension;
            EXPECT_NE(RegisteredOpenCommand(extension), command) << extension;
        }
    }
}

TEST(FileAssociationTools, AssociatingTwiceWritesTheSameFilesAndKeepsOtherDefaults) {
    XdgTestHomes homes;
    TestProgramFolder programFolder;
    WriteRecordingProgram(programFolder.path());
    // mimeapps.list already holds other handlers in both sections. The expectation below shows the
    // program's line appended at the end of [Default Applications], with [Added Associations] left
    // as it was.
    const std::string others =
        "[Default Applications]\ntext/html=firefox-esr.desktop;\n\n[Added Associations]\ntext/plain=gedit.desktop;\n";
    homes.write("config/mimeapps.list", others);
    SettingPage page;
    page.tick(2);

    page.associate();
    // All three files are read after the first association and compared after the second. Equal
    // bytes show that a repeated association adds no duplicate lines or entries.
    const AssociationFiles files = AssociationFilePaths("Corvidane");
    const std::string package = ReadBytes(files.mimePackage), entry = ReadBytes(files.desktopEntry),
                      defaults = ReadBytes(files.mimeappsList);
    page.associate();
    EXPECT_EQ(ReadBytes(files.mimePackage), package);
    EXPECT_EQ(ReadBytes(files.desktopEntry), entry);
    EXPECT_EQ(ReadBytes(files.mimeappsList), defaults);
    EXPECT_EQ(defaults,
              "[Default Applications]\ntext/html=firefox-esr.desktop;\napplication/x-corvidane=corvidane.desktop;\n\n"
              "[Added Associations]\ntext/plain=gedit.desktop;\n");
}

TEST(FileAssociationTools, DesktopStartsTheProgramWithTheOpenedFile) {
    // A program folder and a file name that a shell would take apart.
    XdgTestHomes homes;
    const std::string folder = homes.file("my tools $HOME 'q' (1)");
    WriteRecordingProgram(folder);
    // Points the program folder at the awkwardly named folder, so both the Exec command and the
    // Icon path in the entry contain those characters.
    SetProgramFolder(folder);
    SettingPage page;
    page.associate();

    const std::string desktopEntry = AssociationFilePaths("Corvidane").desktopEntry;
    // Because output is merged, an empty result together with exit code 0 means the validator
    // printed neither errors nor hints.
    const ToolRun validation = RunTool(QStringLiteral("desktop-file-validate"), {Q(desktopEntry)});
    EXPECT_EQ(validation.exitCode, 0);
    EXPECT_EQ(validation.output, QString());
    // The Icon line carries the folder path as it stands, with no quoting, ending in
    // corvidane.png.
    EXPECT_NE(ReadBytes(desktopEntry).find("\nIcon=" + folder + "/corvidane.png\n"), std::string::npos);

    // The file name holds $1, a semicolon and double quotes. Each of these would break a launch
    // that passed the name through a shell unquoted.
    const std::string opened = homes.write("gene $1; \"x\".fas", ">a\r\nACGT\r\n");
    const ToolRun launch = RunTool(QStringLiteral("gio"), {QStringLiteral("launch"), Q(desktopEntry), Q(opened)});
    ASSERT_EQ(launch.exitCode, 0) << launch.output.toStdString();
    // The wait is in two steps: first until the file exists, then until its content equals the
    // opened path, since the script may still be writing when the file first appears.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder + "/opened.txt"); }));
    EXPECT_TRUE(WaitUntil([&] { return ReadBytes(folder + "/opened.txt") == opened; }));
}
