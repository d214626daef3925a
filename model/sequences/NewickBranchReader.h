#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One branch of a Newick tree. A leaf branch is labelled by its leaf's name; an inner branch by the
// text of its clade from its '(' to its ')' inclusive, as the tree is written without blanks and
// comments ("(a:0.1,b:0.2)"); a node that follows another without a ',' is read as its sibling, and
// the label shows the ',' ("(1: 0.1 2: 0.2)" gives "(1:0.1,2:0.2)", never "(1:0.12:0.2)").
struct NewickBranch {
    std::string label;
    float length = 0.0f;  // the number after ':'; 0 for an inner branch that has none
    bool isLeaf = true;
    // The leaves under the branch: NewickBranches::leaves[firstLeaf .. firstLeaf + leafCount).
    std::size_t firstLeaf = 0;
    std::size_t leafCount = 1;
};

struct NewickBranches {
    // Leaf branches that carry a length first, in text order; then every inner branch, in the order
    // of its closing ')' (the whole tree last, with length 0 unless the root carries one).
    std::vector<NewickBranch> branches;
    // Every leaf's name in text order, with or without a length.
    std::vector<std::string> leaves;
};

// Reads the branches of Newick trees (one or several, each ended by ';'). Blanks, tabs and line
// breaks between the parts of a tree are ignored, and so are comments in square brackets. A name in
// single quotes keeps its blanks and may hold any letter ('' stands for one quote). Labels of inner
// nodes (support values, codeml's "#1" marks) are read past: they are not branch lengths.
// Lengths are plain or exponent numbers ("0.1", "1e-05"), held in single precision.
class NewickBranchReader {
public:
    // Replaces the text with the file's lines joined without separators (a NUL or 0x1A byte ends
    // the file, as in the FASTA reader). False, with an empty text, when the file cannot be read.
    [[nodiscard]] bool Load(const std::string& path);
    void SetText(std::string_view text) { text_ = text; }
    const std::string& Text() const { return text_; }

    // The branches of every tree in the text. Nothing when the text is no well-formed tree: a ')'
    // that closes no '(', a '(' never closed before ';' or the end, an unended quote or comment.
    std::optional<NewickBranches> BranchLengths() const;

private:
    std::string text_;
};
