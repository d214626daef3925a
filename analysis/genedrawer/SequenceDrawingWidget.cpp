/*
 * Builds the page that draws genes from sequences and drives its runs. The constructor lays out
 * the text box, buttons, colour pickers, height box and board, then connects the Run button to
 * draw, which runs PlaceExonGroups on a background job. The job's result is kept in placed_,
 * together with the text it came from, and then painted. Colour and height changes go through
 * redraw, which repaints from placed_ while the text is unchanged and otherwise starts a new run.
 * Opening a file and loading the demo both fill the text box through the loader.
 */
#include "analysis/genedrawer/SequenceDrawingWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "analysis/genedrawer/DrawingBoardWidget.h"
#include "analysis/genedrawer/GeneDrawerWindow.h"
#include "analysis/genedrawer/GeneLayout.h"
#include "analysis/genedrawer/SequenceDrawingRun.h"
#include "model/desktop/ProgramFolder.h"
#include "model/files/FileHelpers.h"
#include "ui/BackgroundJob.h"
#include "ui/FileDialogs.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WidgetText.h"
#include "ui/WindowRegistry.h"

namespace {
QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}
}  // namespace

SequenceDrawingWidget::SequenceDrawingWidget(PartStatusBar* status, QWidget* parent)
    : QWidget(parent), status_(status) {
    text_ = Named(new QPlainTextEdit(this), "编辑框1");
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* example = Button("Example", "按钮10", this);
    auto* open = Button("Open", "按钮9", this);
    runButton_ = Button("===> Run <===", "按钮8", this);
    auto* clear = Button("Clear", "按钮11", this);
    auto* save = Button("Save as", "按钮12", this);
    exonPicker_ = Named(new ColorPickerWidget(GeneDrawerWindow::kExonColor, this), "颜色选择器3");
    intronPicker_ = Named(new ColorPickerWidget(GeneDrawerWindow::kIntronColor, this), "颜色选择器4");
    height_ = MakeHeightBox("组合框2", this);
    auto* help = Button("?", "图片框1", this);
    help->setToolTip(QStringLiteral("The input format"));
    board_ = Named(new DrawingBoardWidget(QSize(kBoardWidth, kBoardHeight), this), "画板2");

    auto* controls = new QHBoxLayout;
    for (QPushButton* button : {example, open, runButton_, clear, save}) controls->addWidget(button);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("Exon:"), this));
    controls->addWidget(exonPicker_);
    controls->addWidget(new QLabel(QStringLiteral("Intron:"), this));
    controls->addWidget(intronPicker_);
    controls->addWidget(new QLabel(QStringLiteral("Height:"), this));
    controls->addWidget(height_);
    controls->addStretch(1);
    controls->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addLayout(controls);
    layout->addWidget(board_, 0, Qt::AlignHCenter);

    BackgroundJob::Handlers handlers;
    // Each status line from the job replaces part 0 of the status bar.
    handlers.status = [this](const std::string& text) { status_->setPart(0, FromBytes(text)); };
    // The Run button comes back whether or not the run succeeded.
    handlers.finished = [this](bool) { runButton_->setEnabled(true); };
    job_ = jobs_.add(handlers);

    connect(runButton_, &QPushButton::clicked, this, &SequenceDrawingWidget::draw);
    connect(height_, &QComboBox::activated, this, &SequenceDrawingWidget::redraw);
    connect(exonPicker_, &ColorPickerWidget::colorChanged, this, &SequenceDrawingWidget::redraw);
    connect(intronPicker_, &ColorPickerWidget::colorChanged, this, &SequenceDrawingWidget::redraw);
    connect(example, &QPushButton::clicked, this, &SequenceDrawingWidget::loadDemo);
    connect(open, &QPushButton::clicked, this, &SequenceDrawingWidget::openFile);
    connect(clear, &QPushButton::clicked, this, &SequenceDrawingWidget::clearBoard);
    connect(save, &QPushButton::clicked, this, &SequenceDrawingWidget::saveDrawing);
    connect(help, &QPushButton::clicked, this, [this] {
        WindowRegistry::instance().open(QString::fromUtf8(WindowTitle::HelpDrawer), window(), Modality::Modal);
    });
}

// The job goes first (MAFFT killed, the worker let go), so nothing of it reaches the page after.
SequenceDrawingWidget::~SequenceDrawingWidget() = default;

const QImage& SequenceDrawingWidget::board() const { return board_->image(); }

bool SequenceDrawingWidget::isRunning() const { return job_->isRunning(); }

void SequenceDrawingWidget::draw() {
    // Only one run at a time: a click during a run does nothing.
    if (job_->isRunning()) return;
    runButton_->setEnabled(false);
    board_->clear();
    // Earlier placements are dropped so they cannot be repainted for a text they no longer match.
    placed_.reset();
    SequenceDrawingOptions options{ToProgramText(text_->toPlainText()), g_TempFolder};
    // The text is copied before options is moved into the job, so the result can be tied to the
    // text it came from.
    const std::string text = options.fastaText;
    if (!job_->startWithResult(
            [options = std::move(options)](RunReporter& reporter) { return PlaceExonGroups(options, reporter); },
            [this, text](GeneModels models) {
                placed_ = std::move(models);
                placedText_ = text;
                paint();
            })) {
        // If the job did not start, the button is restored and the status says why.
        runButton_->setEnabled(true);
        status_->setPart(0, WorkerNotStartedStatus());
    }
}

void SequenceDrawingWidget::redraw() {
    if (job_->isRunning()) return;  // its result is drawn with the settings of that moment
    // With the same text as the last run, only the layout is redone and nothing is placed again.
    if (placed_ && placedText_ == ToProgramText(text_->toPlainText())) {
        paint();
        return;
    }
    // A text that is empty or only whitespace starts no run.
    if (text_->toPlainText().trimmed().isEmpty()) return;  // nothing to place
    draw();
}

void SequenceDrawingWidget::paint() {
    const GeneDrawing drawing =
        LayoutGeneModels(*placed_, kBoardWidth, BoxHeightFromText(ToBytes(height_->currentText())));
    board_->draw(drawing, exonPicker_->color(), intronPicker_->color());
    status_->setPart(0, FromBytes(DrawingStatus(drawing, kBoardHeight,
                                                BoxHeightFromText(ToBytes(height_->currentText())), "group")));
}

void SequenceDrawingWidget::clearBoard() { board_->clear(); }

void SequenceDrawingWidget::loadDemo() {
    const std::string path = ProgramPath("data/DrawerDemo.fas");
    // The demo file's presence is checked first, so a missing file gives an error message instead
    // of a load attempt.
    if (!std::filesystem::is_regular_file(path)) {
        status_->setPart(
            0, QStringLiteral("Error:    The demo data not found in the running folder/data/DrawerDemo.fas!"));
        return;
    }
    load(path);
}

void SequenceDrawingWidget::openFile() {
    const QString path = AskOpenFile({window(), FileKind::Fasta, QString(), QStringLiteral("Fasta file (*.fa*)")});
    // A cancelled dialog returns an empty path and changes nothing.
    if (path.isEmpty()) return;
    load(ToBytes(path));
}

void SequenceDrawingWidget::load(const std::string& path) {
    // A successful load needs no further action; only a failure is shown on the status bar.
    loader_.loadIntoBox(
        text_, path, [] {}, [this](const QString& error) { status_->setPart(0, error); });
}

void SequenceDrawingWidget::saveDrawing() {
    const QString saved = board_->saveByDialog();
    // The status shows the returned text only when the dialog returned one.
    if (!saved.isEmpty()) status_->setPart(0, saved);
}
