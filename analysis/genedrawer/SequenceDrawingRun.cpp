/*
 * Places exon sequences on a whole gene sequence and returns one gene line per exon group.
 * PlaceExonGroups writes the FASTA text to a scratch folder and loads it, and GatherExonGroups
 * sorts the records into the gene and the exon groups named by ParseExonName. An ExonPlacer places
 * every exon on worker threads: exons of the gene's own sample by text search, the others by
 * alignment. Meanwhile the caller takes the results one at a time in text order, reports each one,
 * and collects the failures in Problems by reason. A cancel from the reporter ends the waiting and
 * reaches the workers through a shared token.
 */
#include "analysis/genedrawer/SequenceDrawingRun.h"

#include <algorithm>
#include <atomic>
#include <boost/regex.hpp>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "analysis/genedrawer/ExonPlacement.h"
#include "model/basics/CancelToken.h"
#include "model/runs/ExternalAligners.h"
#include "model/runs/RunReporter.h"
#include "model/files/ScratchFolder.h"
#include "model/sequences/SequenceSet.h"
#include "model/files/TextFileWriter.h"

namespace {
// Exons that share one reason for not being placed, for one line of the status bar.
class Problems {
public:
    // The linear search keeps reasons in the order they were first seen, with their exon names in
    // the order they were added.
    void add(const std::string& reason, const std::string& exon) {
        for (auto& [known, exons] : byReason_)
            if (known == reason) {
                exons.push_back(exon);
                return;
            }
        byReason_.push_back({reason, {exon}});
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> lines;
        for (const auto& [reason, exons] : byReason_) {
            std::string line = reason + " (";
            // A reason "not found" with exons a and b becomes "not found (a, b)".
            for (size_t i = 0; i < exons.size(); ++i) line += (i ? ", " : "") + exons[i];
            lines.push_back(line + ")");
        }
        return lines;
    }

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> byReason_;
};

// Places exons on worker threads, several MAFFT runs at once, each exon in a folder of its own (the
// work files have fixed names). The caller takes the placements in text order; a stop it asks for
// while it waits kills the running MAFFTs, and destroying the placer cancels what is still running and
// waits for its threads.
class ExonPlacer {
public:
    ExonPlacer(const std::string& gene, const std::vector<const ExonRecord*>& exons, const std::string& folder,
               std::function<bool()> stopRequested)
        : gene_(gene),
          exons_(exons),
          folder_(folder),
          stopRequested_(std::move(stopRequested)),
          results_(exons.size()) {
        // Only exons of other samples are aligned, and their count caps the number of workers.
        const size_t aligned = static_cast<size_t>(
            std::count_if(exons.begin(), exons.end(), [](const ExonRecord* exon) { return !exon->sameSample; }));
        // With 16 hardware threads and 3 aligned exons this gives min(3, 8) = 3 workers; if
        // hardware_concurrency returns 0, max still allows 1.
        const size_t workers = std::min<size_t>(aligned, std::max(1u, std::thread::hardware_concurrency() / 2));
        // At least one thread starts even when no exon needs aligning, so same-sample exons are
        // still placed.
        for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i) threads_.emplace_back([this] { work(); });
    }
    ~ExonPlacer() {
        // Cancelling before the joins lets the workers mark the exons they have not reached as
        // cancelled instead of aligning them.
        cancel_.cancel();
        for (std::thread& thread : threads_) thread.join();
    }
    ExonPlacer(const ExonPlacer&) = delete;
    ExonPlacer& operator=(const ExonPlacer&) = delete;

    // Waits for exon i's placement, on the caller's thread.
    ExonPlacement placement(size_t i) {
        std::unique_lock lock(mutex_);
        // The wait runs in 50 ms slices so a stop asked through stopRequested_ is noticed while a
        // result is pending. cancel_ is handed to every alignment, and the worker then stores a
        // cancelled placement, which ends this wait.
        while (!ready_.wait_for(lock, std::chrono::milliseconds(50), [&] { return results_[i].has_value(); }))
            if (stopRequested_()) cancel_.cancel();
        return *results_[i];
    }

private:
    void work() {
        // The atomic counter hands each index to exactly one thread, and a thread stops once the
        // counter passes the last exon.
        for (size_t i = next_++; i < exons_.size(); i = next_++) {
            const ExonRecord& exon = *exons_[i];
            ExonPlacement placement;
            if (cancel_.cancelled()) {
                placement.cancelled = true;
            } else if (exon.sameSample) {
                placement = FindExonInGene(gene_, exon.residues);
            } else {
                // Index 0 works in "<folder>/exon-1", so two exons never share their fixed-name
                // work files.
                const std::string folder = folder_ + "/exon-" + std::to_string(i + 1);
                std::error_code error;
                std::filesystem::create_directory(folder, error);
                placement = AlignExonToGene(gene_, exon.residues, {folder, &cancel_});
                // An alignment cut short by a cancel counts as cancelled, whatever it returned.
                if (cancel_.cancelled()) placement.cancelled = true;
            }
            {
                std::lock_guard lock(mutex_);
                // The result is stored under the same mutex that the waiting predicate reads.
                results_[i] = std::move(placement);
            }
            ready_.notify_all();
        }
    }
    // These are references, so the caller's gene text and exon list must outlive the placer;
    // PlaceExonGroups declares both before it.
    const std::string& gene_;
    const std::vector<const ExonRecord*>& exons_;
    const std::string folder_;
    std::function<bool()> stopRequested_;
    CancelToken cancel_;
    std::atomic<size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::optional<ExonPlacement>> results_;
    std::vector<std::thread> threads_;  // last: started when everything above is ready
};

GeneModels Failed(std::string problem) {
    GeneModels models;
    models.problems.push_back(std::move(problem));
    return models;
}
}  // namespace

std::optional<ExonName> ParseExonName(const std::string& name) {
    // The pattern is compiled once. "exon_1_group2 Yes" gives group "2" and the same sample;
    // "exon_1_group2 yes" also matches but gives another sample, since the final comparison is
    // exact.
    static const boost::regex pattern(R"(\S+_group([0-9]+)\s+(.*))", boost::regex::perl | boost::regex::icase);
    boost::smatch match;
    if (!boost::regex_match(name, match, pattern)) return std::nullopt;
    return ExonName{match[1].str(), match[2].str() == "Yes"};
}

ExonGroups GatherExonGroups(const SequenceSet& set) {
    ExonGroups gathered;
    for (const SequenceRecord& record : set.Records()) {
        const std::string name = record.name.Text();
        if (name == kWholeGeneName) {
            // Only the first whole-gene record is kept; later ones are skipped and are not read as
            // exons.
            if (!gathered.hasGene) {
                gathered.hasGene = true;
                gathered.gene = std::string(record.sequence.Residues());
            }
            continue;
        }
        const std::optional<ExonName> exon = ParseExonName(name);
        if (!exon) continue;
        ExonGroup* group = nullptr;
        for (ExonGroup& known : gathered.groups)
            if (known.group == exon->group) group = &known;
        // A group is appended at its first exon, and the pointer is used at once, before another
        // emplace_back could move the groups.
        if (!group) group = &gathered.groups.emplace_back(ExonGroup{exon->group, {}});
        group->exons.push_back({name, std::string(record.sequence.Residues()), exon->sameSample});
    }
    return gathered;
}

GeneModels PlaceExonGroups(const SequenceDrawingOptions& options, RunReporter& reporter) {
    // The scratch folder is declared before the placer, so it outlives the threads that write in
    // it.
    const ScratchFolder folder(options.workFolder, "genedrawer");
    if (!folder.ok()) return Failed(folder.error());

    // The text is read by the program's one FASTA reading rule, through the work file.
    const std::string input = folder.file(kSequenceInputFile);
    TextFileWriter writer(input, TextFileWriter::Target::InPlace);
    writer.Write(options.fastaText);
    if (!writer.Close()) return Failed("cannot write " + input + ": " + InWorkFolder(writer.Error()));
    SequenceSet set;
    if (!set.LoadFasta(input)) return Failed("cannot read " + input);

    const ExonGroups gathered = GatherExonGroups(set);
    if (!gathered.hasGene) return Failed(std::string("no record named ") + kWholeGeneName + ": nothing to draw");
    if (gathered.gene.empty()) return Failed(std::string("the record ") + kWholeGeneName + " has no residues");
    if (gathered.groups.empty())
        return Failed("no exon records: name them like exon_1_group1 Yes (same sample) or exon_1_group2 No");

    // Every exon in text order; those of other samples are aligned on several MAFFT runs at once.
    std::vector<const ExonRecord*> exons;
    // The pointers stay valid because gathered is const and never changed afterwards; the loop
    // order matches the loop below, so next indexes the same exon.
    for (const ExonGroup& group : gathered.groups)
        for (const ExonRecord& exon : group.exons) exons.push_back(&exon);
    ExonPlacer placer(gathered.gene, exons, folder.path(), [&reporter] { return reporter.cancelled(); });

    GeneModels models;
    Problems problems;
    // The "Aligning" line is shown only when MAFFT is available.
    const bool mafftThere = !MissingAligner(Aligner::Mafft);
    size_t next = 0;
    for (const ExonGroup& group : gathered.groups) {
        GeneModel model;
        model.geneId = group.group;
        model.hasGeneRow = true;
        model.geneStart = 1;
        // Every group's line spans the whole gene, from 1 to its residue count.
        model.geneLength = static_cast<long long>(gathered.gene.size());
        for (const ExonRecord& exon : group.exons) {
            // After an early return, the placer's destructor cancels the work still running and
            // joins the threads.
            if (reporter.cancelled()) return models;
            // An alignment takes seconds: say which one the drawing waits for.
            if (!exon.sameSample && mafftThere)
                reporter.status("Info: Aligning exon " + std::to_string(next + 1) + " of " +
                                std::to_string(exons.size()) + " with MAFFT: " + exon.name);
            const ExonPlacement placement = placer.placement(next++);
            if (placement.cancelled) return models;
            reporter.status("Info: " + placement.message);
            if (placement.placed()) {
                model.exonStarts.push_back(placement.start);
                model.exonEnds.push_back(placement.end);
            } else {
                // A failed exon is left out of its line and listed under its message, so identical
                // reasons share one status line.
                problems.add(placement.message, exon.name);
            }
        }
        models.genes.push_back(std::move(model));
    }
    models.problems = problems.lines();
    return models;
}
