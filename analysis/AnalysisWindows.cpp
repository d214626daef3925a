/*
 * Adds every tool window and dialog of the analysis folder to the window registry, each by calling
 * that tool's own registration function once. The Cmp2Seq input dialog is registered next to its
 * comparison window.
 */
#include "analysis/AnalysisWindows.h"

#include "analysis/aa2dna/Aa2DnaWindow.h"
#include "analysis/cmp2seq/Cmp2SeqInputDialog.h"
#include "analysis/cmp2seq/Cmp2SeqWindow.h"
#include "analysis/codeml/CodemlWindow.h"
#include "analysis/dna2aa/Dna2AaWindow.h"
#include "analysis/genbank/GenBankWindow.h"
#include "analysis/genedrawer/GeneDrawerHelpWindow.h"
#include "analysis/genedrawer/GeneDrawerWindow.h"
#include "analysis/getorf/GetOrfWindow.h"
#include "analysis/primer/PrimerDesignWindow.h"

void RegisterAnalysisWindows() {
    RegisterDna2AaWindow();
    RegisterCodemlWindow();
    RegisterPrimerDesignWindow();
    RegisterGetOrfWindow();
    RegisterAa2DnaWindow();
    RegisterCmp2SeqWindow();
    RegisterCmp2SeqInputDialog();
    RegisterGeneDrawerWindow();
    RegisterGeneDrawerHelpWindow();
    RegisterGenBankWindow();
}
