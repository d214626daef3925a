/*
 * Checks how MergeDefaultOutput proposes an output path and an ID list for a dropped file or
 * folder. For a file, the output goes in that file's folder, named by the time stamp and the mode;
 * for a folder, it is a sibling named folder, "_" and the stamp. Names come from the file's own
 * headers only while the file is small enough, and merge-all proposes no names. WriteSized sets
 * exact file sizes so each side of the size limit can be tested.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "batch/merge/MergeDefaults.h"
#include "support/TempFolder.h"

namespace {
// A FASTA file of exactly size bytes: its records, then NUL padding, which ends the reading.
std::string WriteSized(const TempFolder& folder, const std::string& name, std::uintmax_t size) {
    // The records take 22 bytes; resize_file fills the rest of the requested size with zero bytes.
    const std::string path = folder.write(name, ">g1 first\nACGT\n>g2\nAC\n");
    std::filesystem::resize_file(path, size);
    return path;
}
const std::string kTime = "2026-12-12-10-00-00";
}  // namespace

TEST(MergeDefaults, FirstFileProposesItsFolderAndItsNamesUpToTheSizeLimit) {
    TempFolder folder;
    const std::string limit = WriteSized(folder, "limit.fasta", 30'000'000);
    const std::string over = WriteSized(folder, "over.fasta", 30'000'001);

    // At exactly 30,000,000 bytes a dropped file is still read for names; one byte more gives the
    // fixed request text instead.
    MergeProposal proposal = MergeDefaultOutput(limit, MergeMode::ConcatenateByIds, kTime);
    EXPECT_EQ(proposal.outputPath, folder.path() + "/" + kTime + ".concatenated.fasta");
    EXPECT_EQ(proposal.namesText, "g1 first\r\ng2\r\n");
    EXPECT_EQ(MergeDefaultOutput(over, MergeMode::ConcatenateByIds, kTime).namesText,
              "Please input your IDs to concatenated.\r\n");
    // A file that cannot be read proposes no names of its own: the box asks for them.
    EXPECT_EQ(MergeDefaultOutput(folder.file("gone.fasta"), MergeMode::ConcatenateByIds, kTime).namesText,
              kNoNamesPrompt);

    proposal = MergeDefaultOutput(limit, MergeMode::MergeAll, kTime);
    EXPECT_EQ(proposal.outputPath, folder.path() + "/" + kTime + ".allMerged.fasta");
    EXPECT_FALSE(proposal.namesText.has_value());
}

TEST(MergeDefaults, DroppedFolderProposesASiblingOutputAndItsFirstFastaFilesNames) {
    TempFolder data;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::uintmax_t>> files;
        std::string names;
    };
    // A folder is read only below the limit: its 30,000,000-byte file gives the prompt, unlike a
    // dropped file of that size. With no FASTA-named file, the first file by name is used.
    const Case cases[] = {
        {"first FASTA file by name, below the limit", {{"b.fas", 29'999'999}, {"c.fas", 100}, {"a.txt", 10}},
         "g1 first\r\ng2\r\n"},
        {"a folder's file at the limit is not read", {{"a.fas", 30'000'000}}, kNoNamesPrompt},
        {"an empty folder", {}, kNoNamesPrompt},
        {"no FASTA name: the first file", {{"notes.txt", 50}}, "g1 first\r\ng2\r\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = data.path() + "/set" + std::to_string(++n);
        std::filesystem::create_directory(folder);
        for (const auto& [name, size] : c.files) WriteSized(data, "set" + std::to_string(n) + "/" + name, size);
        // The trailing slash is dropped before "_" is added, so the output lands beside the
        // folder, not inside it.
        const MergeProposal proposal = MergeDefaultOutput(folder + "/", MergeMode::ConcatenateByIds, kTime);
        EXPECT_EQ(proposal.outputPath, folder + "_" + kTime + ".concatenated.fasta") << c.what;
        EXPECT_EQ(proposal.namesText, c.names) << c.what;
    }
    EXPECT_EQ(MergeDefaultOutput(data.path() + "/set1", MergeMode::MergeAll, kTime).outputPath,
              data.path() + "/set1_" + kTime + ".allMerged.fasta");
}
