/*
 * Turns a keyword list into per-file outputs. For each ticked file, one FastaStreamScanner is
 * opened once and scanned once per keyword, in list order. Matching records go either to a file of
 * their own per keyword or into a single WholeOrNothing combined writer. Progress is counted in
 * keyword units, with each file owning as many units as there are keywords, so a skipped file
 * still advances by its whole share. Each file ends in outputAdded, outputFailed, fileFailed or
 * fileGaveNothing.
 */
#include "batch/filter/KeywordRun.h"

#include <algorithm>
#include <optional>

#include "batch/filter/FilterLists.h"
#include "batch/filter/ScanReports.h"
#include "model/files/BatchOutputPath.h"
#include "model/runs/FastaProbe.h"
#include "model/sequences/FastaStreamScanner.h"
#include "model/files/FileHelpers.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

std::string KeywordOutputPath(const std::string& input, const std::string& keyword) {
    std::string name = ScannedKeyword(keyword);
    // Turning separators into '_' keeps the output in the input's folder: the keyword "a/b" gives
    // a name ending ".class.a_b.fasta".
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    return BatchOutputPath(input, ".class." + name + ".fasta");
}

std::string CombinedKeywordOutputPath(const std::string& input) {
    return BatchOutputPath(input, ".class.combined.fasta");
}

KeywordRunResult ClassifyByKeywords(const KeywordOptions& options, RunReporter& reporter) {
    KeywordRunResult result;
    // The page checks the list before starting, but this guard also covers a direct call with an
    // empty list.
    const std::vector<std::string> keywords = ListLines(options.keywordList);
    if (keywords.empty()) {
        reporter.status(kNoKeywordStatus);
        result.noKeyword = true;
        return result;
    }
    reporter.status("Info:        Start Classification ...");
    // Example: with 3 files and 4 keywords, total is 12, and the second file runs from 4 to 8.
    const auto perFile = static_cast<std::int64_t>(keywords.size());
    const std::int64_t total = static_cast<std::int64_t>(options.items.size()) * perFile;
    std::int64_t done = 0;
    reporter.progress(0, total);

    ScanReports reports(reporter);
    FastaStreamScanner scanner;
    for (const BatchItem& item : options.items) {
        if (reporter.cancelled()) return result;
        // done is advanced to the file's end at once, so every skip path below only has to report
        // done; fileStart keeps the base for the per-keyword steps.
        const std::int64_t fileStart = done;
        done += perFile;
        reporter.currentItem(item.index);
        reporter.log(TimestampText() + ": " + FileNameOfPath(item.path) + "\r\n");
        if (!AcceptInputFile(item.path, reporter)) {
            reporter.progress(done, total);
            continue;
        }
        // ReportIfNoFastaRecord reports the empty file itself, so only an Open failure is reported
        // here as "cannot read".
        const bool noRecord = ReportIfNoFastaRecord(item.path, reporter, FastaRule::Scanner);
        if (noRecord || !scanner.Open(item.path)) {  // nothing to classify: no output
            if (!noRecord) reporter.fileFailed(item.path, "cannot read");
            reporter.progress(done, total);
            continue;
        }
        const std::string combinedPath = CombinedKeywordOutputPath(item.path);
        // The writer exists only in combined mode and is opened before the keyword loop, so an
        // unwritable combined output skips the whole file without any scan.
        std::optional<TextFileWriter> combined;
        if (options.combined) {
            combined.emplace(combinedPath, TextFileWriter::Target::WholeOrNothing);
            if (!combined->Ok()) {
                reporter.outputFailed(item.path, combinedPath, combined->Error());
                reporter.progress(done, total);
                continue;
            }
        }
        bool failed = false;
        long long matches = 0;     // records written for the file, over all its keywords
        bool heldResidue = false;  // one of them holds a residue: the file gave an output
        for (std::size_t j = 0; j < keywords.size(); ++j) {
            std::string keyword = keywords[j];
            const std::string output = KeywordOutputPath(item.path, keyword);
            long long count = 0;
            const ScanOutcome outcome =
                combined ? scanner.ExtractByKeyword(keyword, *combined, reports, true, &count, &heldResidue)
                         : scanner.ExtractByKeyword(keyword, output, reports, true, &count);
            // Flushing after each keyword puts the scan's messages for that keyword before its
            // status line.
            reports.flush();
            if (outcome == ScanOutcome::Cancelled) return result;  // the combined writer discards itself
            // Example: after the third keyword (j = 2) of a file starting at 4, progress shows 7.
            reporter.progress(fileStart + static_cast<std::int64_t>(j) + 1, total);
            reporter.status("Info: Classification done for " + item.path + " " + keyword);
            // matches adds up the records over all keywords, so the reason chosen below can tell
            // "no keyword found" from "found, but no residues".
            matches += count;
            if (outcome == ScanOutcome::NothingToWrite) continue;  // this keyword is in no header
            if (outcome == ScanOutcome::Written) {
                if (!combined) {
                    heldResidue = true;
                    reporter.outputAdded(output);
                }
                continue;
            }
            failed = true;
            ReportScanOutcome(outcome, scanner, item.path, combined ? combinedPath : output, reporter);
            // One keyword's file that cannot be written leaves the others to try; anything else ends
            // the file.
            if (combined || outcome == ScanOutcome::InputUnreadable || outcome == ScanOutcome::InputChanged) break;
        }
        // The scanner is released whether the loop ended normally or broke, before the file's
        // result is reported.
        scanner.Release();
        // A failed file never also counts as giving nothing; when no record was written at all,
        // the reason says no header held a keyword.
        if (!failed && !heldResidue) {  // no match, or names alone
            if (combined) combined->Discard();
            reporter.fileGaveNothing(item.path, matches == 0 ? "no header holds a keyword in" : NoResidueReason);
        } else if (combined && !failed) {
            if (combined->Close())
                reporter.outputAdded(combinedPath);
            else
                reporter.outputFailed(item.path, combinedPath, combined->Error());
        }
        // After a break this completes the file's share, e.g. a break at j = 1 of 4 jumps from
        // fileStart + 2 to fileStart + 4.
        reporter.progress(done, total);
    }
    // A cancelled run has already returned, so this status appears only after every file was gone
    // through.
    reporter.status("Info: Filtrations based on keywords completed!");
    return result;
}
