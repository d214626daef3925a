#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/codeml/CodemlRun.h"
#include "batch/align/AlignerRun.h"
#include "batch/align/FormatRun.h"
#include "batch/filter/NonHomologRun.h"
#include "model/runs/RunReporter.h"

// An alignment every external program takes: four codon-aligned records that codeml can fit to the
// tree of ToolRuns.
inline constexpr const char* kToolRunsAlignment =
    ">human\nATGAAACCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGG\n"
    ">chimp\nATGAAACCAGGGTTTAAACCCGGGTTCTCTATGAAGCCCGGG\n"
    ">macaca\nATGAAGCCCGGGTTTAAACCCGGATTTTCTATGAAACCCGGG\n"
    ">mouse\nATGAAGCCAGGATTTAAACCTGGATTCTCAATGAAACCGGGG\n";

struct ToolRun {
    const char* run;
    std::function<void(RunReporter&)> go;
};

// Every run that hands files to an external program, over the same ticked files, working in work
// (a folder name ending in '/'). The CODEML batch writes its table to work + "table.out".
inline std::vector<ToolRun> ToolRuns(const BatchItems& items, const std::string& work) {
    std::vector<std::string> paths;
    for (const BatchItem& item : items) paths.push_back(item.path);
    return {
        {"Align",
         [=](RunReporter& r) {
             AlignFilesOptions options;
             options.items = items;
             options.workFolder = work;
             AlignFiles(options, r);
         }},
        {"Formats",
         [=](RunReporter& r) {
             ConvertAlignmentFormats({paths, {PrankFormat::Nexus}, work}, r);
         }},
        {"NonHomolog",
         [=](RunReporter& r) {
             NonHomologOptions options;
             options.items = items;
             options.reference = "ATGAAACCCGGGTTTAAACCCGGGTTTTCTATGAAACCCGGG\r\n";
             options.workFolder = work;
             IdentifyNonHomologs(options, r);
         }},
        {"Codeml",
         [=](RunReporter& r) {
             CodemlBatchOptions options;
             options.items = items;
             options.treeText = "((human #1,chimp),macaca,mouse);\r\n";
             options.tempFolder = work;
             options.outputPath = work + "table.out";
             options.program = std::string(CORVIDANE_BUILD_PROGRAM_DIR) + "/tools/paml/bin/codeml";
             EXPECT_FALSE(RunCodemlBatch(options, r).cancelled);
         }},
    };
}
