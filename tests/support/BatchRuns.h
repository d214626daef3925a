/*
 * Builds a table of named batch runs for tests. Each entry pairs a run's label with a closure that
 * calls that run's entry point over the same items with fixed choices. A test can walk the vector
 * and give each closure a RunReporter, so one test body covers every run. The closures capture by
 * copy, so the table stays usable after the caller's items, folder and pairs are gone.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "analysis/aa2dna/Aa2DnaRun.h"
#include "analysis/cmp2seq/Cmp2SeqRun.h"
#include "analysis/dna2aa/Dna2AaRun.h"
#include "analysis/getorf/GetOrfRun.h"
#include "batch/align/IdentityRun.h"
#include "batch/align/TrimmingRun.h"
#include "batch/filter/CodonRun.h"
#include "batch/filter/GapCutRun.h"
#include "batch/filter/IdListRun.h"
#include "batch/filter/KeywordRun.h"
#include "batch/filter/LengthFilterRun.h"
#include "batch/merge/MergeRun.h"
#include "batch/sort/SortRun.h"
#include "model/runs/RunReporter.h"

struct BatchRun {
    // Label of the entry; each one here is a string literal, so nothing needs to own it.
    const char* run;
    // Starts the run with the reporter it is handed.
    std::function<void(RunReporter&)> go;
};

// Every batch run that works without an external program, over the same ticked files, with choices
// that let a file of two DNA records (named "a x" and "b y") give something. Outputs land beside the
// inputs, the merges' in folder ("all.fasta", "concatenated.fasta"); Aa2Dna takes its own pairs.
inline std::vector<BatchRun> BatchRuns(const BatchItems& items, const std::string& folder,
                                       const std::vector<Aa2DnaPair>& aa2dnaPairs) {
    // Every closure copies items, folder and aa2dnaPairs through [=], not references to the
    // arguments.
    return {
        {"Dna2Aa",
         [=](RunReporter& r) {
             TranslateFiles({items, 0}, r);
         }},
        {"GetOrf",
         [=](RunReporter& r) {
             FindOrfsInFiles({items, 0, 9, OrfKind::All}, r);
         }},
        {"Cmp2Seq",
         [=](RunReporter& r) {
             // Cmp2Seq is also given the shared folder, like the merges.
             ComparePairFiles({items, Cmp2SeqMode::Dna, 0, false, folder}, r);
         }},
        {"Identity", [=](RunReporter& r) { EstimateAlignmentIdentity(items, r); }},
        {"Trimming",
         [=](RunReporter& r) {
             TrimmingRunOptions options;
             options.items = items;
             // The repeats go in as text, the way a user would type them.
             options.repeatsText = "10";
             options.seed = 7;
             TrimAlignments(options, r);
         }},
        {"Codon",
         [=](RunReporter& r) {
             ExtractCodonPositions({items, {true, true, true}}, r);
         }},
        {"GapCut",
         [=](RunReporter& r) {
             CutGapColumns({items, 0.25f, GapRegion::AllColumns, GapCutMode::Remove}, r);
         }},
        {"IdList",
         [=](RunReporter& r) {
             // The id list uses CRLF line ends, as in the other pasted texts here.
             ExtractOrRemoveByIds({items, "a\r\n", false, false}, r);
         }},
        {"Keyword",
         [=](RunReporter& r) {
             ClassifyByKeywords({items, "x\r\n", false}, r);
         }},
        {"Length",
         [=](RunReporter& r) {
             FilterByLength({items, true, 3, true, 100, true}, r);
         }},
        {"BadAligned", [=](RunReporter& r) { ReportBadAlignedSequences(items, r); }},
        {"TooShort", [=](RunReporter& r) { ReportTooShortSequences(items, r); }},
        {"MergeAll",
         [=](RunReporter& r) {
             // The output path is built as folder plus "/all.fasta", so folder should not end in a
             // slash.
             MergeAllFiles({items, folder + "/all.fasta", ""}, r);
         }},
        {"Concatenate",
         [=](RunReporter& r) {
             // Both ids, a and b, each on its own CRLF line.
             ConcatenateByIds({items, folder + "/concatenated.fasta", "a\r\nb\r\n"}, r);
         }},
        {"Sort",
         [=](RunReporter& r) {
             SortFiles({items, 2, ""}, r);
         }},
        {"Prefix", [=](RunReporter& r) { RenameWithPrefix(items, "s", r); }},
        {"Aa2Dna",
         [=](RunReporter& r) {
             // The count is the number of pairs, narrowed to int; with no pairs it is 0.
             GuidedCodonAlignment({aa2dnaPairs, static_cast<int>(aa2dnaPairs.size())}, r);
         }},
    };
}
