// Build tool: the user guide's pictures, taken from the program's own windows, offscreen.
// Usage: render_window_pictures OUTPUT_FOLDER RESOURCES_FOLDER TOOLS_FOLDER SCRATCH_FOLDER
// Every registered window is opened and saved as it opens, then the guide's walk-through is done for
// real on a copy of RESOURCES_FOLDER/data/walkthrough with the external programs of TOOLS_FOLDER.
// OUTPUT_FOLDER gets the pictures (PNG) and pictures.txt, their names. The genes and the program folder
// of the run lie in a private home folder (/home/user/genes, /home/user/corvidane: UserHome.h), made
// afresh, or under SCRATCH_FOLDER where the system allows no private one. Fails (and writes no list) when a window or a
// step does not come out as the guide says.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "analysis/AnalysisWindows.h"
#include "app/Skins.h"
#include "app/Startup.h"
#include "batch/BatchWindows.h"
#include "buildtools/pictures/PictureSupport.h"
#include "buildtools/pictures/UserHome.h"
#include "buildtools/pictures/WalkThrough.h"
#include "buildtools/pictures/WindowPictures.h"
#include "model/desktop/ProgramFolder.h"
#include "support/RecordingDialogs.h"
#include "ui/ProgramValues.h"

namespace fs = std::filesystem;

namespace {
// The offscreen platform says, for every window shown, what it cannot do for it; nothing to act on.
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// A program folder of the run's own: its settings and work folder, links to the tools and the
// resources the windows read (demo data, the update history).
void MakeProgramFolder(const fs::path& folder, const fs::path& resources, const fs::path& tools) {
    fs::remove_all(folder);
    fs::create_directories(folder / "tmp");
    fs::create_directory_symlink(fs::absolute(tools), folder / "tools");
    fs::create_directory_symlink(fs::absolute(resources / "data"), folder / "data");
    fs::create_symlink(fs::absolute(resources / "Updates.txt"), folder / "Updates.txt");
    fs::create_symlink(fs::absolute(resources / "corvidane.png"), folder / "corvidane.png");
}

// The windows open as on a laptop's screen (1366 x 768): the pictures show the sizes a reader sees.
void UseLaptopScreen(const fs::path& scratch) {
    fs::create_directories(scratch);
    const fs::path config = scratch / "offscreen-laptop.json";
    std::ofstream(config) << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, )"
                             R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config.string()));
}

void ClearPictures(const QString& folder) {
    QDir dir(folder);
    dir.mkpath(QStringLiteral("."));
    for (const QString& name : dir.entryList({QStringLiteral("*.png"), QStringLiteral("pictures.txt")}, QDir::Files))
        dir.remove(name);
}
}  // namespace

int main(int argc, char** argv) {
    // Before anything starts a thread: the namespaces want a process of one thread.
    const std::optional<fs::path> home = argc == 5 ? PrivateUserHome() : std::nullopt;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && argc == 5) UseLaptopScreen(fs::absolute(argv[4]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietPlatform);
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER RESOURCES_FOLDER TOOLS_FOLDER SCRATCH_FOLDER\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const fs::path resources = argv[2];
    const fs::path scratch = fs::absolute(argv[4]);
    try {
        ClearPictures(output);
        // The walk-through's genes and the program folder where a reader of the guide keeps them.
        const fs::path place = home.value_or(scratch);
        if (home) qputenv("HOME", QByteArray::fromStdString(home->string()));
        const fs::path program = place / (home ? "corvidane" : "program");
        MakeProgramFolder(program, resources, argv[3]);
        const fs::path genes = place / (home ? "genes" : "walkthrough");
        fs::remove_all(genes);
        fs::create_directories(genes);
        fs::copy(resources / "data" / "walkthrough", genes, fs::copy_options::recursive);

        InitGlobals();
        RemoveSkin();  // the default look, as a new user first sees it
        SetProgramFolder(program.string());
        g_TempFolder = (program / "tmp").string() + "/";
        RegisterFrameWindows();
        RegisterBatchWindows();
        RegisterAnalysisWindows();
        auto dialogs = std::make_shared<RecordingDialogs>();
        DialogService::install(dialogs);

        QStringList written =
            SaveEveryWindow(output, QString::fromStdString((program / "data" / "demo_dna.fasta").string()));
        written << SaveWalkThrough(output, QString::fromStdString(genes.string()), *dialogs);

        QFile list(output + QStringLiteral("/pictures.txt"));
        if (!list.open(QIODevice::WriteOnly)) throw PictureError("cannot write the picture list");
        list.write((written.join(u'\n') + u'\n').toUtf8());
        DialogService::install(nullptr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "render_window_pictures: %s\n", error.what());
        return 1;
    }
    return 0;
}
