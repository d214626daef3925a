#include "model/sequences/NewickBranchReader.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "model/files/FileHelpers.h"
#include "model/basics/IntStack.h"
#include "model/basics/TextCleaning.h"

namespace {

// Reads the tree text once, left to right, building the blank- and comment-free text that inner
// branches are labelled with.
class NewickParser {
public:
    explicit NewickParser(std::string_view text) : text_(text) {}

    std::optional<NewickBranches> Parse() {
        if (text_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        std::vector<NewickBranch> innerBranches;
        bool expectNode = true;  // at a tree's start, after '(' and after ','
        while (true) {
            if (!SkipBlanksAndComments()) return std::nullopt;
            if (at_ == text_.size()) break;
            const char c = text_[at_];
            if (c == '(') {
                if (!expectNode) cleaned_ += ',';  // a node right after another is its sibling
                cleaned_ += '(';
                ++at_;
                openings_.Push(static_cast<std::int32_t>(cleaned_.size() - 1));
                firstLeaves_.Push(static_cast<std::int32_t>(result_.leaves.size()));
                expectNode = true;
            } else if (c == ')') {
                if (expectNode) result_.leaves.emplace_back();  // "(a,)": an unnamed leaf
                const std::optional<std::int32_t> opening = openings_.Pop();
                if (!opening) return std::nullopt;
                const std::size_t firstLeaf = static_cast<std::size_t>(*firstLeaves_.Pop());
                cleaned_ += ')';
                ++at_;
                NewickBranch inner;
                inner.label = cleaned_.substr(static_cast<std::size_t>(*opening));
                inner.isLeaf = false;
                inner.firstLeaf = firstLeaf;
                inner.leafCount = result_.leaves.size() - firstLeaf;
                std::string nodeLabel;  // a support value or a mark, not a length
                if (!ReadLabel(nodeLabel)) return std::nullopt;
                const std::optional<float> length = ReadLength();
                if (broken_) return std::nullopt;
                inner.length = length.value_or(0.0f);
                innerBranches.push_back(std::move(inner));
                expectNode = false;
            } else if (c == ',') {
                if (expectNode) result_.leaves.emplace_back();  // "(,b)": an unnamed leaf
                cleaned_ += ',';
                ++at_;
                expectNode = true;
            } else if (c == ']') {
                return std::nullopt;  // a comment's end without its start
            } else if (c == ';') {
                if (openings_.Count() > 0) return std::nullopt;
                cleaned_ += ';';
                ++at_;
                expectNode = true;
            } else {
                if (!expectNode) cleaned_ += ',';
                std::string name;
                if (!ReadLabel(name)) return std::nullopt;
                const std::optional<float> length = ReadLength();
                if (broken_) return std::nullopt;
                result_.leaves.push_back(name);
                if (length) {
                    NewickBranch leaf;
                    leaf.label = std::move(name);
                    leaf.length = *length;
                    leaf.firstLeaf = result_.leaves.size() - 1;
                    result_.branches.push_back(std::move(leaf));
                }
                expectNode = false;
            }
        }
        if (openings_.Count() > 0) return std::nullopt;
        for (NewickBranch& inner : innerBranches) result_.branches.push_back(std::move(inner));
        return std::move(result_);
    }

private:
    // Width of the blank at the reading position (space, tab, CR, LF or the full-width blank); 0
    // when there is none.
    std::size_t BlankWidth() const {
        const char c = text_[at_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return 1;
        if (text_.substr(at_, kFullWidthBlank.size()) == kFullWidthBlank) return kFullWidthBlank.size();
        return 0;
    }

    // False for a comment without its ']'.
    bool SkipBlanksAndComments() {
        while (at_ < text_.size()) {
            if (const std::size_t width = BlankWidth()) {
                at_ += width;
            } else if (text_[at_] == '[') {
                const std::size_t end = text_.find(']', at_);
                if (end == std::string_view::npos) return false;
                at_ = end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    static bool EndsUnquotedLabel(char c) {
        return c == '(' || c == ')' || c == ',' || c == ':' || c == ';' || c == '[' || c == ']' || c == '\'';
    }

    // A quoted or unquoted label at the reading position, possibly empty. False for a quote without
    // its end.
    bool ReadLabel(std::string& label) {
        if (!SkipBlanksAndComments()) return false;
        if (at_ < text_.size() && text_[at_] == '\'') {
            cleaned_ += '\'';
            ++at_;
            while (true) {
                const std::size_t quote = text_.find('\'', at_);
                if (quote == std::string_view::npos) return false;
                label.append(text_.substr(at_, quote - at_));
                cleaned_.append(text_.substr(at_, quote + 1 - at_));
                at_ = quote + 1;
                if (at_ < text_.size() && text_[at_] == '\'') {  // '' is one quote in the name
                    label += '\'';
                    cleaned_ += '\'';
                    ++at_;
                    continue;
                }
                return true;
            }
        }
        const std::size_t from = label.size();
        while (true) {
            if (!SkipBlanksAndComments()) return false;
            if (at_ == text_.size() || EndsUnquotedLabel(text_[at_])) break;
            label += text_[at_];
            ++at_;
        }
        // Dropping blanks can join the bytes around them into a full-width blank: none may stay.
        std::string read = label.substr(from);
        RemoveBlanks(read);
        label.resize(from);
        label += read;
        cleaned_ += read;
        return true;
    }

    // The number after ':' when there is one; nothing when there is no ':' or no number after it.
    // An unended comment sets broken_.
    std::optional<float> ReadLength() {
        if (!SkipBlanksAndComments()) return Broken();
        if (at_ == text_.size() || text_[at_] != ':') return std::nullopt;
        cleaned_ += ':';
        ++at_;
        if (!SkipBlanksAndComments()) return Broken();
        const std::size_t start = at_;
        while (at_ < text_.size() && IsNumberLetter(text_[at_])) ++at_;
        const std::string_view number = text_.substr(start, at_ - start);
        cleaned_.append(number);
        float value = 0.0f;
        const char* begin = number.data();
        if (!number.empty() && number.front() == '+') ++begin;
        const auto parsed = std::from_chars(begin, number.data() + number.size(), value);
        if (number.empty() || parsed.ec != std::errc()) return std::nullopt;
        return value;
    }

    std::optional<float> Broken() {
        broken_ = true;
        return std::nullopt;
    }

    static bool IsNumberLetter(char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool broken_ = false;
    std::string cleaned_;
    IntStack openings_;     // positions in cleaned_ of the '(' not yet closed
    IntStack firstLeaves_;  // the number of leaves read when each of them opened
    NewickBranches result_;
};

}  // namespace

bool NewickBranchReader::Load(const std::string& path) {
    text_.clear();
    const bool read = ForEachFileLine(path, [this](std::string_view line) { text_.append(line); }, true);
    if (!read) text_.clear();
    return read;
}

std::optional<NewickBranches> NewickBranchReader::BranchLengths() const { return NewickParser(text_).Parse(); }
