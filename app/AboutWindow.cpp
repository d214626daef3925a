/*
 * Builds the About window: a bold banner, a read-only note describing the program, and a one-part
 * status bar holding the current version text, stacked top to bottom. RegisterAboutWindow lists
 * the window under its title, so it can be created on demand with an owner.
 */
#include "app/AboutWindow.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/ProgramInfo.h"
#include "ui/DialogKeys.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/WindowRegistry.h"

namespace {
// The note's text is shown as written in the read-only box; the doubled newlines leave a blank
// line between paragraphs.
const char* const AboutNote =
    "Corvidane is free software for academic use in biological research.\n"
    "\n"
    "It is meant for biologists who hold many FASTA files of DNA or protein sequences (one gene or "
    "one alignment per file) and want the same operation done on each of them, without writing "
    "scripts: align them with MUSCLE, MAFFT or PRANK, convert, trim and filter alignments, translate "
    "coding sequences, find open reading frames, compare sequences and alignments, run codeml and "
    "Primer3, and draw exon-intron structures. Each tool window takes a list of files, runs on all "
    "ticked files in turn and writes each result next to its input file.\n"
    "\n"
    "Corvidane runs on Linux with Qt 6. The external programs it calls (MUSCLE, MAFFT, PRANK, PAML "
    "codeml and Primer3) are separate free programs with their own authors and licences; please cite "
    "them as well when you publish results obtained with them.\n"
    "\n"
    "The update history is in the News window, the user guide under Help, and how to cite the "
    "program in the Citation window.";
}  // namespace

AboutWindow::AboutWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::About));
    resize(640, 360);

    auto* banner = new QLabel(QStringLiteral("Corvidane"), this);
    banner->setObjectName(QStringLiteral("标签_update"));
    QFont bannerFont = banner->font();
    // Doubling the inherited size keeps the banner in proportion to whatever base font the desktop
    // supplies.
    bannerFont.setPointSize(bannerFont.pointSize() * 2);
    bannerFont.setBold(true);
    banner->setFont(bannerFont);

    auto* note = new QPlainTextEdit(QString::fromUtf8(AboutNote), this);
    note->setObjectName(QStringLiteral("编辑框1"));
    // Read-only, so the text can be selected and copied but not changed.
    note->setReadOnly(true);

    auto* status = new PartStatusBar({0}, this);
    status->setObjectName(QStringLiteral("状态条1"));
    status->setPart(0, QString::fromUtf8(CurrentVersionText));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(note);
    layout->addWidget(status);
    UseDialogKeys(this);
}

void RegisterAboutWindow() {
    // The factory gives each new window the owner passed in; as a Qt::Window it stays a separate
    // top-level window, yet Qt destroys it along with that owner.
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::About),
                                   [](QWidget* owner) { return new AboutWindow(owner); });
}
