#include "analysis/AnalysisWindows.h"

#include "analysis/codeml/CodemlWindow.h"
#include "analysis/dna2aa/Dna2AaWindow.h"

void RegisterAnalysisWindows() {
    RegisterDna2AaWindow();
    RegisterCodemlWindow();
}
