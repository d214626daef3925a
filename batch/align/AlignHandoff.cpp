#include "batch/align/AlignHandoff.h"

#include <cstdio>

#include "model/files/BatchOutputPath.h"
#include "model/files/FileHelpers.h"

void RemoveStaleHandoffOutputs(const std::string& handoffFile, const std::string& workFolder) {
    if (handoffFile.empty() || workFolder.empty()) return;
    std::string folder = workFolder;
    StripTrailingBackslash(folder);
    if (FolderOfPath(handoffFile) != folder) return;
    for (const char* suffix : {".muscle.fasta", ".mafft.fasta", ".prank.best.fas", ".prank.best.fasta",
                               ".trimC.fasta", ".trimD.fasta", ".phylipi.phy", ".phylips.phy", ".paml.phy",
                               ".nexus.nex"})
        std::remove(BatchOutputPath(handoffFile, suffix).c_str());
}
