/*
 * Stores FASTA records in file order and gives access to them by 1-based index; each public index
 * is turned into a 0-based position in records_. Lookups by name drop one leading '>' from the
 * query and take the first record that NameQuery matches. An index outside 1..Count reads as a
 * shared empty record instead of failing. FindInTextArray is a separate case-insensitive search
 * over a list of strings.
 */
#include "model/sequences/SequenceSet.h"

#include "model/basics/TextCleaning.h"

namespace {

// Record, Name and Residues return references, so an out-of-range index needs an empty record that
// outlives the call; this static is built once, on first use.
const SequenceRecord& emptyRecord() {
    static const SequenceRecord empty;
    return empty;
}

// Index into records of the first record whose name matches; -1 when none.
int firstMatch(const std::vector<SequenceRecord>& records, std::string_view query, int matchType) {
    const NameQuery matcher(query, matchType);
    for (size_t i = 0; i < records.size(); ++i)
        if (matcher.Matches(records[i].name.Text())) return static_cast<int>(i);
    return -1;
}

// Whether haystack contains needle ignoring ASCII case; an empty haystack contains nothing.
bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    return !haystack.empty() && FindIgnoringCase(haystack, needle) != std::string_view::npos;
}

}  // namespace

// With index 3, records_[2] is read; name is left as it was when the index is out of range.
Sequence SequenceSet::GetRecord(int index, std::string* name) const {
    if (index < 1 || index > Count()) return Sequence();
    const SequenceRecord& record = records_[static_cast<size_t>(index - 1)];
    if (name) *name = record.name.Text();
    return record.sequence;
}

const SequenceRecord& SequenceSet::Record(int index) const {
    if (index < 1 || index > Count()) return emptyRecord();
    return records_[static_cast<size_t>(index - 1)];
}

int SequenceSet::IndexOfName(std::string& query, int matchType) const {
    DropLeadingHeaderMark(query);
    const int at = firstMatch(records_, query, matchType);
    // firstMatch counts from 0, so a match in the first record gives 1, while -1 stays -1.
    return at < 0 ? -1 : at + 1;
}

int SequenceSet::IndexOfName(const std::string& query, int matchType) const {
    // The copy takes the dropped '>', leaving the caller's const string unchanged.
    std::string copy = query;
    return IndexOfName(copy, matchType);
}

std::string SequenceSet::FindSequenceByName(std::string& query, int matchType) const {
    // A miss gives -1, which Record turns into the empty record, so the result is "".
    return std::string(Residues(IndexOfName(query, matchType)));
}

std::string SequenceSet::FindSequenceByName(const std::string& query, int matchType) const {
    std::string copy = query;
    return FindSequenceByName(copy, matchType);
}

void SequenceSet::AddRecord(std::string_view name, std::string& residues) {
    // The record is appended first, and its residues are then set and cleaned inside the stored
    // Sequence.
    records_.push_back({SequenceName(name), Sequence()});
    records_.back().sequence.SetResidues(residues);
}

void SequenceSet::AddRecord(std::string_view name, std::string&& residues) {
    records_.push_back({SequenceName(name), Sequence()});
    records_.back().sequence.SetResidues(std::move(residues));
}

void SequenceSet::AddRecord(std::string_view name, const std::string& residues) {
    // The string is copied so that the rvalue overload can move from the copy.
    AddRecord(name, std::string(residues));
}

// query is taken by value, so dropping the '>' changes only this copy.
bool SequenceSet::RemoveRecord(std::string query, int matchType) {
    DropLeadingHeaderMark(query);
    const int at = firstMatch(records_, query, matchType);
    if (at < 0) return false;
    records_.erase(records_.begin() + at);
    return true;
}

bool SequenceSet::SetResidues(int index, std::string& text) {
    if (index < 1 || index > Count()) return false;
    records_[static_cast<size_t>(index - 1)].sequence.SetResidues(text);
    return true;
}

bool SequenceSet::SetResidues(int index, std::string&& text) {
    if (index < 1 || index > Count()) return false;
    records_[static_cast<size_t>(index - 1)].sequence.SetResidues(std::move(text));
    return true;
}

int FindInTextArray(const std::vector<std::string>& elements, std::string_view text, int mode) {
    // Mode 3 checks the other direction: element "ab" is found in text "xABy".
    if (mode < 1 || mode > 3) return -1;
    for (size_t i = 0; i < elements.size(); ++i) {
        const std::string& element = elements[i];
        const bool found = mode == 1   ? EqualsIgnoringCase(element, text)
                           : mode == 2 ? containsIgnoringCase(element, text)
                                       : containsIgnoringCase(text, element);
        if (found) return static_cast<int>(i) + 1;
    }
    return -1;
}
