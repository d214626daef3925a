/*
 * Keeps one record's residues either as a view into a shared residue block or as a text of its
 * own. Every reading method goes through Residues(), which picks whichever of the two is set.
 * Every change goes through ownResidues, SetResidues or SetCleanResidues, and each of them drops
 * the shared view first. Complements come from a 256-entry table built at compile time. Positions
 * are 1-based and are turned into 0-based offsets only at the substr calls.
 */
#include "model/sequences/Sequence.h"

#include <algorithm>
#include <cstring>

#include "model/basics/TextCleaning.h"

namespace {

struct ComplementTable {
    char letter[256];
    constexpr ComplementTable() : letter() {
        // Any byte the pairs below do not name complements to N.
        for (int i = 0; i < 256; ++i) letter[i] = 'N';
        // U pairs with A like T: the complement of an RNA letter is never lost as N.
        constexpr std::string_view pairs = "ATTAUAGCCGRYYRKMMKBVVBDHHDWWSS--";
        // The pairs are read two bytes at a time, as a letter and then its complement.
        for (size_t i = 0; i < pairs.size(); i += 2) {
            const auto from = static_cast<unsigned char>(pairs[i]);
            letter[from] = pairs[i + 1];
            // A lower-case letter gets the same upper-case complement, so 'a' becomes 'T'.
            if (from >= 'A' && from <= 'Z') letter[from - 'A' + 'a'] = pairs[i + 1];
        }
    }
};
constexpr ComplementTable kComplement;

}  // namespace

// The cast keeps bytes above 127 from giving a negative index.
char ComplementLetter(char letter) { return kComplement.letter[static_cast<unsigned char>(letter)]; }

std::string ReverseComplementText(std::string_view text) {
    std::string out(text.size(), '\0');
    // Writing from the back while reading from the front reverses in the same pass: "AGU" fills T,
    // C and then A from the end, giving "ACT".
    auto target = out.rbegin();
    for (char c : text) *target++ = ComplementLetter(c);
    return out;
}

Sequence::Sequence(SharedResidues residues) {
    // A SharedResidues without a block, as Store returns for "", leaves the sequence empty and
    // owning its text.
    if (residues.block) shared_ = std::move(residues);
}

std::string Sequence::TakeResidues() {
    // Shared bytes belong to the block, so they are copied out; only an owned text can be moved.
    std::string taken = shared_.block ? std::string(shared_.bytes) : std::move(residues_);
    shared_ = {};
    residues_.clear();
    return taken;
}

std::string& Sequence::ownResidues() {
    if (shared_.block) {
        // The bytes are copied before shared_ is cleared, because clearing it may free the block
        // they view.
        residues_.assign(shared_.bytes);
        shared_ = {};
    }
    return residues_;
}

void Sequence::SetResidues(std::string& text) {
    // The cleaning is done in the caller's variable, which is then copied.
    CleanResidueText(text);
    shared_ = {};
    residues_ = text;
}

void Sequence::SetResidues(std::string&& text) {
    CleanResidueText(text);
    shared_ = {};
    residues_ = std::move(text);
}

void Sequence::SetResidues(const std::string& text) { SetResidues(std::string(text)); }

std::string Sequence::ReverseComplement() const { return ReverseComplementText(Residues()); }

std::string Sequence::Complement() const {
    const std::string_view residues = Residues();
    std::string out(residues.size(), '\0');
    std::transform(residues.begin(), residues.end(), out.begin(), ComplementLetter);
    return out;
}

std::string Sequence::Translate(GeneticCodeSelector code, std::string_view unknownCodon, long long start,
                                bool reverseComplementFirst) const {
    // A start of 0 or below counts as 1; skip is the number of bytes before start, so start 4
    // skips 3.
    const long long skip = std::max(0LL, start - 1);
    if (skip >= Length()) return "";
    if (reverseComplementFirst)
        return TranslateCodons(std::string_view(ReverseComplement()).substr(static_cast<size_t>(skip)), code,
                             unknownCodon);
    return TranslateCodons(Residues().substr(static_cast<size_t>(skip)), code, unknownCodon);
}

std::string Sequence::Left(long long n) const {
    if (n < 1) return "";
    // substr clips, so an n past the length gives the whole text.
    return std::string(Residues().substr(0, static_cast<size_t>(n)));
}

std::string Sequence::Right(long long n) const {
    if (n < 1) return "";
    const std::string_view residues = Residues();
    // This guard keeps size - n from wrapping below zero.
    if (n >= Length()) return std::string(residues);
    return std::string(residues.substr(residues.size() - static_cast<size_t>(n)));
}

std::string Sequence::Mid(long long start, long long length) const {
    // Checking start > Length() keeps start - 1 within the text, where substr would throw past its
    // end.
    if (start < 1 || length < 1 || start > Length()) return "";
    return std::string(Residues().substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}

std::string Sequence::Text(bool wrapped) const {
    std::string text(Residues());
    if (!wrapped) return text;
    return WrapLines(text);
}

long long Sequence::Length(bool countGaps) const {
    const std::string_view residues = Residues();
    const auto all = static_cast<long long>(residues.size());
    if (countGaps) return all;
    // Only '-' is taken off; '*', '?' and every other byte still count.
    return all - std::count(residues.begin(), residues.end(), '-');
}

bool Sequence::ReplaceAt(long long start, long long length, std::string_view text) {
    // A start of Length() + 1 inserts at the end; replace clips a length that runs past the end.
    if (start < 1 || start > Length() + 1 || length < 0) return false;
    ownResidues().replace(static_cast<size_t>(start - 1), static_cast<size_t>(length), text);
    return true;
}

std::string Sequence::ReplaceAll(std::string_view sought, std::string_view replacement, long long start,
                                 bool caseSensitive) {
    const std::string_view residues = Residues();
    // A start below 1 counts as 1.
    const size_t from = static_cast<size_t>(std::max(1LL, start) - 1);
    if (sought.empty() || from >= residues.size()) return std::string(residues);
    std::string result(residues.substr(0, from));
    size_t done = from;
    for (;;) {
        // Each search resumes after the previous hit, so replaced text is never searched again,
        // and overlapping hits give one replacement: "aa" in "aaa" is replaced once.
        const size_t hit = caseSensitive ? residues.find(sought, done) : FindIgnoringCase(residues, sought, done);
        if (hit == std::string::npos) break;
        result.append(residues, done, hit - done);
        result += replacement;
        done = hit + sought.size();
    }
    result.append(residues.substr(done));
    // The result is built in a separate string because residues views the text that this call
    // replaces.
    SetCleanResidues(std::move(result));
    // residues_ now holds the result; residues must not be read past this point.
    return residues_;
}

long long Sequence::FirstResiduePosition() const {
    const size_t at = Residues().find_first_not_of('-');
    // The 0-based index becomes a 1-based position; an empty or all-gap text gives 0.
    return at == std::string::npos ? 0 : static_cast<long long>(at) + 1;
}

long long Sequence::LastResiduePosition() const {
    const size_t at = Residues().find_last_not_of('-');
    return at == std::string::npos ? 0 : static_cast<long long>(at) + 1;
}

float Sequence::GcContent() const {
    long long gc = 0;
    long long letters = 0;
    for (char c : Residues()) {
        if (c == '-') continue;
        ++letters;
        const char upper = AsciiUpper(c);
        // S is counted as G or C.
        if (upper == 'G' || upper == 'C' || upper == 'S') ++gc;
    }
    // No residue at all: no G or C either, so 0 rather than a division by zero.
    if (letters == 0) return 0.0f;
    return static_cast<float>(gc) / static_cast<float>(letters);
}

std::string Sequence::CodonAt(long long p) const {
    if (p < 1 || p > Length()) return "";
    // The first position of the codon: for p = 5, (5 - 1) % 3 = 1, so first = 4 and the codon is
    // positions 4 to 6.
    const long long first = p - (p - 1) % 3;
    return Mid(first, 3);
}

std::string WrapLines(std::string& text, int width) {
    // A width below 1 returns a copy and leaves the caller's text as it was.
    if (width < 1) return text;
    const size_t w = static_cast<size_t>(width);
    const size_t lines = text.size() / w;
    std::string out;
    // Two extra bytes are reserved for each CR LF.
    out.reserve(text.size() + lines * 2);
    for (size_t i = 0; i < lines; ++i) {
        out.append(text, i * w, w);
        out += "\r\n";
    }
    // With 130 letters and width 60, two lines are cut and the last 10 letters stay in text and
    // end the output.
    text.erase(0, lines * w);
    out += text;
    return out;
}
