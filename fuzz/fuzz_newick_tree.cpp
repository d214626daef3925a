// Newick trees (the branch-length screen reads the user's tree file): any text either reads or is
// refused; every branch's leaves lie inside the leaf list, a leaf branch is its own leaf, and an inner
// branch's label read again as a tree of its own gives exactly the leaves listed under it. The screen
// keeps the set's records in their order and drops only leaves of the tree. Input: the tree file's bytes.
#include <algorithm>
#include <unordered_set>

#include "fuzz/FuzzSupport.h"
#include "model/sequences/NewickBranchReader.h"
#include "model/sequences/SequenceSetSimilarity.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string treePath = fuzz::Write("tree.nwk", std::string_view(reinterpret_cast<const char*>(data), size));
    NewickBranchReader reader;
    FUZZ_CHECK(reader.Load(treePath), "a tree file reads");
    const std::optional<NewickBranches> tree = reader.BranchLengths();
    if (!tree) return 0;

    const size_t leafCount = tree->leaves.size();
    for (const NewickBranch& branch : tree->branches) {
        FUZZ_CHECK(branch.firstLeaf <= leafCount && branch.leafCount <= leafCount - branch.firstLeaf,
                   "a branch's leaves lie inside the leaf list");
        if (branch.isLeaf) {
            FUZZ_CHECK(branch.leafCount == 1 && tree->leaves[branch.firstLeaf] == branch.label,
                       "a leaf branch is labelled by its own leaf");
            continue;
        }
        FUZZ_CHECK(branch.label.starts_with('(') && branch.label.ends_with(')'), "an inner label is a clade");
        NewickBranchReader clade;
        clade.SetText(branch.label + ";");
        const std::optional<NewickBranches> again = clade.BranchLengths();
        FUZZ_CHECK(again.has_value(), "an inner branch's label reads as a tree");
        const auto first = tree->leaves.begin() + static_cast<std::ptrdiff_t>(branch.firstLeaf);
        FUZZ_CHECK(std::equal(again->leaves.begin(), again->leaves.end(), first,
                              first + static_cast<std::ptrdiff_t>(branch.leafCount)),
                   "an inner branch's label holds the leaves listed under it");
        FUZZ_CHECK(!again->branches.empty() && again->branches.back().label == branch.label,
                   "the clade read again ends with the clade itself");
    }

    // The screen over a set holding the tree's leaves (and one record that is none of them).
    SequenceSet set;
    for (size_t i = 0; i < leafCount && i < 200; ++i)
        if (!tree->leaves[i].empty()) set.AddRecord(tree->leaves[i], std::string("ACGT"));
    set.AddRecord(std::string("no leaf of the tree \x01"), std::string("ACGT"));
    const std::string kept = fuzz::File("kept.fas");
    if (!BranchLengthOutliers(set, treePath, kept, fuzz::File("report.txt"), {})) return 0;
    SequenceSet keptSet;
    FUZZ_CHECK(keptSet.LoadFasta(kept), "the screen writes the kept records");
    const std::unordered_set<std::string> leaves(tree->leaves.begin(), tree->leaves.end());
    int at = 1;
    for (int i = 1; i <= set.Count(); ++i) {
        const std::string& name = set.Name(i).Text();
        // A name reads back as its header line reads.
        if (at <= keptSet.Count() && keptSet.Name(at).Text() == SequenceName(HeaderLine(name)).Text()) {
            ++at;
            continue;
        }
        std::string withoutBlanks = name;
        RemoveBlanks(withoutBlanks);
        FUZZ_CHECK(leaves.contains(name) || leaves.contains(withoutBlanks),
                   "only leaves of the tree are dropped, in order");
    }
    FUZZ_CHECK(at == keptSet.Count() + 1, "the kept records are the set's, in its order");
    return 0;
}
