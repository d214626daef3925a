#include "analysis/genedrawer/SequenceDrawingRun.h"

#include <stdlib.h>

#include <boost/regex.hpp>
#include <filesystem>

#include "analysis/genedrawer/ExonPlacement.h"
#include "model/RunReporter.h"
#include "model/SequenceSet.h"
#include "model/TextFileWriter.h"

namespace {
// Exons that share one reason for not being placed, for one line of the status bar.
class Problems {
public:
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
            for (size_t i = 0; i < exons.size(); ++i) line += (i ? ", " : "") + exons[i];
            lines.push_back(line + ")");
        }
        return lines;
    }

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> byReason_;
};

// A folder of the run's own under the work folder, removed with the work files at the end.
class RunFolder {
public:
    explicit RunFolder(const std::string& workFolder) {
        std::error_code error;
        std::filesystem::create_directories(workFolder, error);
        std::string pattern = (workFolder.empty() || workFolder.back() == '/' ? workFolder : workFolder + "/") +
                              "genedrawer-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~RunFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

GeneModels Failed(std::string problem) {
    GeneModels models;
    models.problems.push_back(std::move(problem));
    return models;
}
}  // namespace

std::optional<ExonName> ParseExonName(const std::string& name) {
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
            if (!gathered.hasGene) {
                gathered.hasGene = true;
                gathered.gene = record.sequence.Residues();
            }
            continue;
        }
        const std::optional<ExonName> exon = ParseExonName(name);
        if (!exon) continue;
        ExonGroup* group = nullptr;
        for (ExonGroup& known : gathered.groups)
            if (known.group == exon->group) group = &known;
        if (!group) group = &gathered.groups.emplace_back(ExonGroup{exon->group, {}});
        group->exons.push_back({name, record.sequence.Residues(), exon->sameSample});
    }
    return gathered;
}

GeneModels PlaceExonGroups(const SequenceDrawingOptions& options, RunReporter& reporter) {
    RunFolder folder(options.workFolder);
    if (folder.path().empty()) return Failed("cannot make a work folder in " + options.workFolder);

    // The text is read by the program's one FASTA reading rule, through the work file.
    const std::string input = folder.path() + "/" + kSequenceInputFile;
    TextFileWriter writer(input);
    writer.Write(options.fastaText);
    if (!writer.Close()) return Failed("cannot write " + input);
    SequenceSet set;
    if (!set.LoadFasta(input)) return Failed("cannot read " + input);

    const ExonGroups gathered = GatherExonGroups(set);
    if (!gathered.hasGene) return Failed(std::string("no record named ") + kWholeGeneName + ": nothing to draw");
    if (gathered.gene.empty()) return Failed(std::string("the record ") + kWholeGeneName + " has no residues");
    if (gathered.groups.empty())
        return Failed("no exon records: name them like exon_1_group1 Yes (same sample) or exon_1_group2 No");

    GeneModels models;
    Problems problems;
    const ExonAlignment alignment{folder.path(), reporter.cancelToken()};
    for (const ExonGroup& group : gathered.groups) {
        GeneModel model;
        model.geneId = group.group;
        model.hasGeneRow = true;
        model.geneStart = 1;
        model.geneLength = static_cast<long long>(gathered.gene.size());
        for (const ExonRecord& exon : group.exons) {
            if (reporter.cancelled()) return models;
            const ExonPlacement placement = exon.sameSample ? FindExonInGene(gathered.gene, exon.residues)
                                                            : AlignExonToGene(gathered.gene, exon.residues, alignment);
            if (placement.cancelled) return models;
            reporter.status("Info: " + placement.message);
            if (placement.placed()) {
                model.exonStarts.push_back(placement.start);
                model.exonEnds.push_back(placement.end);
            } else {
                problems.add(placement.message, exon.name);
            }
        }
        models.genes.push_back(std::move(model));
    }
    models.problems = problems.lines();
    return models;
}
