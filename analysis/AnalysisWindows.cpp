#include "analysis/AnalysisWindows.h"

#include "analysis/cmp2seq/Cmp2SeqInputDialog.h"
#include "analysis/cmp2seq/Cmp2SeqWindow.h"
#include "analysis/codeml/CodemlWindow.h"
#include "analysis/dna2aa/Dna2AaWindow.h"

void RegisterAnalysisWindows() {
    RegisterDna2AaWindow();
    RegisterCodemlWindow();
    RegisterCmp2SeqWindow();
    RegisterCmp2SeqInputDialog();
}
