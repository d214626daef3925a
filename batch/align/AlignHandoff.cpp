/*
 * Deletes the outputs an earlier hand-off may have left beside the fixed hand-off file, but only
 * when that file sits directly in the work folder.
 */
#include "batch/align/AlignHandoff.h"

#include <cstdio>

#include "batch/align/TrimmingRun.h"
#include "model/files/FileHelpers.h"
#include "model/runs/ExternalAligners.h"

void RemoveStaleHandoffOutputs(const std::string& handoffFile, const std::string& workFolder) {
    // An empty file name or folder means there is no hand-off to clean up, so nothing is removed.
    if (handoffFile.empty() || workFolder.empty()) return;
    std::string folder = workFolder;
    // Stripped so that a folder given with a trailing backslash still compares equal to the folder
    // part of the file's path.
    StripTrailingBackslash(folder);
    if (FolderOfPath(handoffFile) != folder) return;
    // Every name the four pages give their outputs, as the runs spell them.
    std::vector<std::string> outputs;
    for (const Aligner aligner : {Aligner::Muscle, Aligner::Mafft, Aligner::Prank})
        for (std::string& output : AlignedBeforeOutputs(handoffFile, aligner)) outputs.push_back(std::move(output));
    for (const TrimmingMode mode : {TrimmingMode::Codon, TrimmingMode::Site})
        outputs.push_back(TrimmingOutputPath(handoffFile, mode));
    for (const PrankFormat format :
         {PrankFormat::PhylipInterleaved, PrankFormat::PhylipSequential, PrankFormat::Paml, PrankFormat::Nexus})
        outputs.push_back(PrankConvertOutput(handoffFile, format));
    // A failed remove, such as for an output that was never written, is ignored.
    for (const std::string& output : outputs) std::remove(output.c_str());
}
