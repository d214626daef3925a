/*
 * Shows the GeneDrawer's input formats as fixed HTML in a separate top-level window, with a
 * one-part status bar holding a fixed hint. RegisterGeneDrawerHelpWindow adds a factory under the
 * HelpDrawer title, and the factory builds a new window for the given owner each time it is
 * called.
 */
#include "analysis/genedrawer/GeneDrawerHelpWindow.h"

#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/DialogKeys.h"
#include "ui/PartStatusBar.h"
#include "ui/ProgramValues.h"
#include "ui/Units.h"
#include "ui/WindowRegistry.h"

namespace {
// A raw string keeps the TAB characters inside the sample table exactly as typed, and the pre
// blocks keep those tabs and the line breaks when the HTML is rendered.
const char* const kHelpHtml = R"(
<h3>Drawing from a table of positions</h3>
<p>Each row of the table is one feature of a gene: <b>GeneID</b>, <b>Gene/Exon</b>, <b>Start</b>, <b>End</b>.
Rows with the same GeneID are drawn as one gene line, genes in the order of their first row.</p>
<ul>
<li><i>gene</i> or <i>mRNA</i> gives the span the line is scaled to (without one, the exons set the span);</li>
<li><i>exon</i> or <i>CDS</i> gives a box; neighbouring boxes are joined by an intron line in table order;</li>
<li>other types (UTR, intron, ...) are ignored; case does not matter.</li>
</ul>
<p>A table file is plain text, one feature per line, the four fields separated by TAB, without a header:</p>
<pre>Gene1	gene	1	1000
Gene1	exon	1	200
Gene1	exon	501	700</pre>
<h3>Drawing from sequences</h3>
<p>A FASTA text holds the whole gene in a record named <tt>whole_gene_seq</tt> and the exons in records
named like <tt>exon_1_group1 Yes</tt>: the number after <tt>_group</tt> puts exons on one line, and
<tt>Yes</tt> says the exon comes from the same sample as the gene (<tt>No</tt> for another sample).</p>
<pre>&gt;whole_gene_seq
ATGCAAGCCTTGGTAGGAAGTCCCATAGCG...
&gt;exon_1_group1     Yes
ATGCAAGCCTTGGTAG...
&gt;exon_2_group1     Yes
...
&gt;exon_1_group2     No
ATGCAAGCGTTGGTAG...</pre>
<ul>
<li><i>Yes</i>: the exon is searched in the gene as it is, else as its reverse complement;</li>
<li><i>No</i> (anything but <i>Yes</i>): MAFFT aligns the exon, or its reverse complement, with the gene;
the exon is placed when the alignment's mean pair score reaches 0.85;</li>
<li>records with other names are ignored; exons that cannot be placed are named in the status bar.</li>
</ul>
)";
}  // namespace

// The Qt::Window flag makes the widget a top-level window even though it has an owner, while Qt's
// parenting still deletes it together with that owner.
GeneDrawerHelpWindow::GeneDrawerHelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromUtf8(WindowTitle::HelpDrawer));
    resize(900, 650);
    auto* text = Named(new QTextBrowser(this), "图片框1");
    text->setHtml(QString::fromUtf8(kHelpHtml));
    // The status bar has a single part, index 0, which both the constructor and status() use.
    status_ = Named(new PartStatusBar({0}, this), "状态条1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(status_);
    status_->setPart(0, QStringLiteral("Info: Please follow the above format to correctly draw the genes."));
    UseDialogKeys(this);
}

// Returns whatever text part 0 holds at the moment; until something else changes it, that is the
// hint set in the constructor.
QString GeneDrawerHelpWindow::status() const { return status_->part(0); }

void RegisterGeneDrawerHelpWindow() {
    // No window is built when registering; the lambda runs later, each time a window with this
    // title is asked for.
    WindowRegistry::instance().add(QString::fromUtf8(WindowTitle::HelpDrawer),
                                   [](QWidget* owner) { return new GeneDrawerHelpWindow(owner); });
}
