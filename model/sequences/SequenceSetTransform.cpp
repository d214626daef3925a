#include "model/sequences/SequenceSetTransform.h"

#include <algorithm>
#include <numeric>

#include "model/basics/CancelToken.h"
#include "model/basics/TextCleaning.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/OrfFrames.h"
#include "model/sequences/ResidueLetters.h"

namespace {

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

void WriteRecord(TextFileWriter& out, std::string_view name, std::string_view residues) {
    WriteFastaRecord(out, name, residues);
}

void AppendRecord(std::string& out, std::string_view name, std::string_view residues) {
    AppendFastaRecord(out, name, residues);
}

std::string CountText(std::size_t index, std::size_t count) {
    return std::to_string(index) + "/" + std::to_string(count);
}

}  // namespace

std::string CodonPositionLetters(std::string_view residues, std::size_t position) {
    const std::size_t codons = residues.size() / 3;
    std::string letters(codons, '\0');
    for (std::size_t i = 0; i < codons; ++i) letters[i] = residues[3 * i + position - 1];
    return letters;
}

namespace {

std::string CodonPositionFasta(const SequenceSet& set, std::size_t position, const ProgressText& progress) {
    std::string text;
    const auto& records = set.Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        AppendRecord(text, records[i].name.Text(), CodonPositionLetters(records[i].sequence.Residues(), position));
        if (progress) progress(records[i].name.Part(1) + "    " + CountText(i + 1, records.size()));
    }
    return text;
}

// Columns (0-based) in which every text holds '-'; a text that ends before a column counts as a gap
// there. Columns run to the end of the longest text.
std::vector<bool> AllGapColumns(const std::vector<std::string_view>& texts) {
    std::size_t columns = 0;
    for (const auto text : texts) columns = std::max(columns, text.size());
    std::vector<bool> allGap(columns, true);
    for (const auto text : texts)
        for (std::size_t c = 0; c < text.size(); ++c)
            if (text[c] != '-') allGap[c] = false;
    return allGap;
}

std::string WithoutColumns(std::string_view text, const std::vector<bool>& removed) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t c = 0; c < text.size(); ++c)
        if (!removed[c]) kept += text[c];
    return kept;
}

// Splits a text into lines at LF, dropping a CR before it.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// One line of an ID list as LookupId reads it: the key the record is found by and the name it is
// written under. The ID and the new name are trimmed of blanks, written back.
struct ListedId {
    std::string key;     // the ID without one leading '>'
    std::string header;  // the new name when one is given and not blank, else the ID; without one leading '>'
};

ListedId ListedIdOf(std::string& id, std::string* newName) {
    id = Trimmed(id);
    ListedId listed;
    listed.key = id.starts_with('>') ? id.substr(1) : id;
    std::string_view header = id;
    if (newName) {
        *newName = Trimmed(*newName);
        if (!newName->empty()) header = *newName;
    }
    listed.header = header.starts_with('>') ? header.substr(1) : header;
    return listed;
}

// The lines of an ID list that are not blank, in order.
std::vector<ListedId> ListedIds(std::string_view idList) {
    std::vector<ListedId> listed;
    for (const std::string_view line : SplitLines(idList)) {
        if (TrimBlanks(line).empty()) continue;
        // "ID=>new name" when the line splits into exactly two pieces; otherwise the first piece is the ID.
        const std::size_t arrow = line.find("=>");
        const bool twoPieces = arrow != std::string_view::npos && line.find("=>", arrow + 2) == std::string_view::npos;
        std::string id(line.substr(0, arrow));
        std::string newName = twoPieces ? std::string(line.substr(arrow + 2)) : std::string();
        listed.push_back(ListedIdOf(id, twoPieces ? &newName : nullptr));
    }
    return listed;
}

// Writes a record for every listed ID the index finds, with the residues residuesOf gives for the
// record's number; false when no ID found a record, nothing when residuesOf could not give them.
template <class ResiduesOf>
std::optional<bool> WriteListedRecords(TextFileWriter& out, const std::vector<ListedId>& listed, const NameIndex& index,
                                       ResiduesOf&& residuesOf) {
    bool wrote = false;
    for (const ListedId& id : listed) {
        const std::optional<std::size_t> record = index.Find(id.key);
        if (!record) continue;
        const std::optional<std::string_view> residues = residuesOf(*record);
        if (!residues) return std::nullopt;
        WriteRecord(out, id.header, *residues);
        wrote = true;
    }
    return wrote;
}

// Lines of an ID list written as LookupId records; false when no line found a record.
bool WriteIdListRecords(TextFileWriter& out, const SequenceSet& set, std::string_view idList) {
    const auto& records = set.Records();
    NameIndex index;
    for (std::size_t i = 0; i < records.size(); ++i) index.Add(records[i].name.Text(), i);
    return *WriteListedRecords(out, ListedIds(idList), index, [&](std::size_t record) {
        return std::optional<std::string_view>(records[record].sequence.Residues());
    });
}

// Record order for sorting: stable, so records that compare equal keep their order in the set.
std::vector<std::size_t> SortedOrder(const SequenceSet& set, int method) {
    const auto& records = set.Records();
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<long long> lengths(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) lengths[i] = records[i].sequence.Length(false);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (method != kSortByName && lengths[a] != lengths[b])
            return method == kSortLongestFirst ? lengths[a] > lengths[b] : lengths[a] < lengths[b];
        return CompareText(records[a].name.Text(), records[b].name.Text()) < 0;
    });
    return order;
}

// Every record cut to the span, then the columns in which all cut records hold '-' removed.
std::vector<std::string> CutWithoutGapColumns(const SequenceSet& set, const ColumnSpan& cut) {
    const long long count = cut.last - cut.first + 1;
    std::vector<std::string> pieces;
    pieces.reserve(static_cast<std::size_t>(set.Count()));
    for (const SequenceRecord& record : set.Records()) pieces.push_back(record.sequence.Mid(cut.first, count));
    const std::vector<bool> removed = AllGapColumns({pieces.begin(), pieces.end()});
    for (std::string& piece : pieces) piece = WithoutColumns(piece, removed);
    return pieces;
}

}  // namespace

bool RenameSerially(const SequenceSet& set, std::string& prefix, const std::string& fastaPath,
                    const std::string& tablePath) {
    SerialRenameWriter out(prefix, fastaPath, tablePath);
    for (const SequenceRecord& record : set.Records()) out.Add(record);
    return out.Close();
}

// Both files appear whole or not at all, so a failed write never leaves a cut-off file or a table that
// does not match its FASTA file.
SerialRenameWriter::SerialRenameWriter(std::string& prefix, const std::string& fastaPath, const std::string& tablePath)
    : fasta_(std::make_unique<TextFileWriter>(fastaPath, TextFileWriter::Target::WholeOrNothing)),
      table_(std::make_unique<TextFileWriter>(tablePath, TextFileWriter::Target::WholeOrNothing)) {
    prefix = Trimmed(prefix);
    prefix_ = prefix;
}

void SerialRenameWriter::Add(const SequenceRecord& record) {
    const std::string name = prefix_ + "_" + std::to_string(++serial_);
    WriteRecord(*fasta_, name, record.sequence.Residues());
    // The table line stays one line even when a name held a line break.
    table_->WriteLine(HeaderLine(name + "\t" + record.name.Text()).substr(1));
}

bool SerialRenameWriter::Close() { return TextFileWriter::CloseTogether({fasta_.get(), table_.get()}); }

std::vector<std::unique_ptr<TextFileWriter>> SerialRenameWriter::Release() {
    std::vector<std::unique_ptr<TextFileWriter>> writers;
    writers.push_back(std::move(fasta_));
    writers.push_back(std::move(table_));
    return writers;
}

bool RenameFromTable(const SequenceSet& set, const std::string& tablePath, const std::string& outputPath) {
    std::unordered_map<std::string, std::string> newNames;
    const bool read = ForEachFileLine(
        tablePath,
        [&](std::string_view line) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string_view::npos) return;
            std::string_view newName = line.substr(tab + 1);
            newName = newName.substr(0, newName.find('\t'));
            newNames.emplace(std::string(line.substr(0, tab)), std::string(newName));
        },
        true);
    if (!read) return false;
    TextFileWriter out(outputPath);
    for (const SequenceRecord& record : set.Records()) {
        const auto found = newNames.find(record.name.Text());
        WriteRecord(out, found == newNames.end() ? record.name.Text() : found->second, record.sequence.Residues());
    }
    return out.Close();
}

bool SaveTranslation(const SequenceSet& set, const std::string& path, GeneticCodeSelector code, int namePart) {
    TextFileWriter out(path);
    std::string protein;
    for (const SequenceRecord& record : set.Records())
        WriteTranslatedRecord(out, record.name.PartView(namePart), record.sequence.Residues(), code, protein);
    return out.Close();
}

void WriteTranslatedRecord(TextFileWriter& out, std::string_view name, std::string_view residues,
                           GeneticCodeSelector code, std::string& protein) {
    TranslateCodonsInto(protein, residues, code);
    WriteRecord(out, name, protein);
}

bool SaveOrfs(const SequenceSet& set, const std::string& path, GeneticCodeSelector code, long long minLength,
              std::string& reference, int kind, const ProgressText& progress, const CancelToken* cancel) {
    OrfFileWriter out(path, code, minLength, kind, reference);
    if (kind < 1 || kind > 3) return out.Close();
    const auto& records = set.Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (cancel && cancel->cancelled()) {
            out.Discard();
            return false;
        }
        out.Add(records[i]);
        if (progress) progress(CountText(i + 1, records.size()));
    }
    if (!records.empty()) reference = out.Reference();
    return out.Close();
}

// A cancelled or failed run must not leave a file that looks complete.
OrfFileWriter::OrfFileWriter(const std::string& path, GeneticCodeSelector code, long long minLength, int kind,
                             std::string reference)
    : out_(path, TextFileWriter::Target::WholeOrNothing),
      code_(code),
      minLength_(minLength),
      kind_(kind),
      reference_(std::move(reference)) {}

void OrfFileWriter::Add(const SequenceRecord& record) {
    // An ORF is residues of the record: the file holds a residue once one was found.
    if (kind_ == 1) {
        const std::string orf = record.sequence.LongestOrf(record.name.Text(), true, code_, minLength_, true);
        heldResidue_ = heldResidue_ || !orf.empty();
        chunk_ += orf;
        chunk_ += "\r\n";
    } else if (kind_ == 2) {
        const std::size_t found = WriteFoundOrfs(record.sequence.Residues(), record.name.Part(1), code_, minLength_,
                                                 true, chunk_, [this](std::string& text) { out_.Write(text); });
        heldResidue_ = heldResidue_ || found > 0;
    } else if (kind_ == 3) {
        const std::string orf =
            record.sequence.ClosestOrf(reference_, record.name.Text(), true, code_, minLength_, true);
        heldResidue_ = heldResidue_ || !orf.empty();
        chunk_ += orf;
        chunk_ += "\r\n";
    }
    drain();
}

// Records are collected into chunks of about a megabyte, written while the next one is made.
void OrfFileWriter::drain() {
    constexpr std::size_t kChunkSize = 1 << 20;
    if (chunk_.size() >= kChunkSize) out_.Write(chunk_);
}

bool OrfFileWriter::Close() {
    out_.Write(chunk_);
    return out_.Close();
}

std::unique_ptr<TextFileWriter> OrfFileWriter::Release() {
    out_.Write(chunk_);
    return out_.Release();
}

void OrfFileWriter::Discard() { out_.Discard(); }

std::string ThirdCodonPositions(const SequenceSet& set, const ProgressText& progress) {
    return CodonPositionFasta(set, 3, progress);
}

std::string SecondCodonPositions(const SequenceSet& set, const ProgressText& progress) {
    return CodonPositionFasta(set, 2, progress);
}

std::string FirstCodonPositions(const SequenceSet& set, const ProgressText& progress) {
    return CodonPositionFasta(set, 1, progress);
}

std::string ColumnRangeFasta(const SequenceSet& set, long long start, long long count) {
    std::string text;
    for (const SequenceRecord& record : set.Records())
        AppendRecord(text, record.name.Text(), record.sequence.Mid(start, count));
    return text;
}

bool SaveColumnRangeFasta(const SequenceSet& set, long long start, long long count, const std::string& path) {
    TextFileWriter out(path);
    for (const SequenceRecord& record : set.Records())
        WriteRecord(out, record.name.Text(), record.sequence.Mid(start, count));
    return out.Close();
}

std::string SortToFile(const SequenceSet& set, int method, const std::optional<std::string>& idList) {
    if (method < kSortByName || method > kSortByIdList) return "Error! Not right sort method!";
    if (method == kSortByIdList && !idList) return "Error! No user provided ID list!";
    if (set.SourcePath().empty()) return "Error! No source file!";
    const auto& all = set.Records();
    if (!all.empty() && std::none_of(all.begin(), all.end(),
                                     [](const SequenceRecord& r) { return HoldsResidue(r.sequence.Residues()); }))
        return kNoResidueRecord;
    const std::string path = SortFastaOutputPath(set.SourcePath(), method);
    TextFileWriter out(path, TextFileWriter::Target::WholeOrNothing);
    if (method == kSortByIdList) {
        if (!WriteIdListRecords(out, set, *idList)) {
            out.Discard();  // an empty file is no sort
            return kNoListedRecord;
        }
    } else {
        const auto& records = set.Records();
        for (const std::size_t i : SortedOrder(set, method))
            WriteRecord(out, records[i].name.Text(), records[i].sequence.Residues());
    }
    return out.Close() ? "" : "Error! Can not write file " + path + ": " + out.Error();
}

namespace {

// Why a second reading of records by their spans stopped: a cancel, a file that changed since the
// first reading, or one that could not be read again.
ReadResult::Fault SecondReadingFault(const FastaRecordReader& reader, const CancelToken* cancel) {
    if (cancel && cancel->cancelled()) return ReadResult::Fault::Stopped;
    return reader.Changed() ? ReadResult::Fault::Changed : ReadResult::Fault::Unreadable;
}

// SortFastaFileInto's method 4: the records the list names are found in a first reading, which keeps
// only the names that answer a listed ID, then read again one by one in the order of the list.
std::optional<std::string> SortByIdListInto(const std::string& path, const std::string& idList, TextFileWriter& out,
                                            std::size_t& records, ReadResult& result, const CancelToken* cancel) {
    const std::vector<ListedId> listed = ListedIds(idList);
    std::unordered_set<std::string> keys;
    for (const ListedId& id : listed) keys.insert(AsciiLowerText(id.key));
    struct Found {
        std::string name;
        FastaRecordSpan span;
    };
    NameIndex index(std::move(keys));
    std::vector<Found> found;
    // Opened first, so that its stamp spans both readings: a file that changes between them is told.
    FastaRecordReader reader(path);
    result = ReadFastaNameSpans(
        path,
        [&](SequenceRecord&& record, FastaRecordSpan span) {
            ++records;
            if (index.Add(record.name.Text(), found.size())) found.push_back({record.name.Text(), span});
            return true;
        },
        cancel);
    if (!result) return std::nullopt;
    if (!reader.Ok()) {
        result.fault = ReadResult::Fault::Unreadable;
        return std::nullopt;
    }
    if (records == 0) return "";  // nothing to sort

    SequenceRecord record;
    bool heldResidue = false;
    const std::optional<bool> wrote = WriteListedRecords(out, listed, index, [&](std::size_t at) {
        if ((cancel && cancel->cancelled()) || !reader.Read(found[at].span, record) ||
            record.name.Text() != found[at].name)
            return std::optional<std::string_view>();
        heldResidue = heldResidue || HoldsResidue(record.sequence.Residues());
        return std::optional<std::string_view>(record.sequence.Residues());
    });
    if (!wrote || reader.Changed()) {
        result.fault = SecondReadingFault(reader, cancel);
        return std::nullopt;
    }
    if (!*wrote) return kNoListedRecord;
    if (!heldResidue) return kNoResidueRecord;  // names alone: no output
    return "";
}

}  // namespace

std::string SortFastaOutputPath(const std::string& path, int method) {
    static constexpr const char* kSuffixes[] = {".sort.1.fasta", ".sort.2.1.fasta", ".sort.2.2.fasta", ".sort.3.fasta"};
    return PathWithoutExtension(path, true) + kSuffixes[std::clamp(method, 1, 4) - 1];
}

std::optional<std::string> SortFastaFile(const std::string& path, int method, std::size_t* records, ReadResult* read,
                                         const std::optional<std::string>& idList, const CancelToken* cancel) {
    std::size_t count = 0;
    const std::string output = SortFastaOutputPath(path, method);
    TextFileWriter out(output, TextFileWriter::Target::WholeOrNothing);
    // A wrong method or a missing list comes back as its text, with nothing written.
    const std::optional<std::string> sorted = SortFastaFileInto(path, method, out, &count, read, idList, cancel);
    if (records) *records = count;
    if (!sorted || !sorted->empty() || count == 0) {
        out.Discard();  // nothing to sort, or nothing right to write: no file, the older one stays
        return sorted;
    }
    return out.Close() ? "" : "Error! Can not write file " + output + ": " + out.Error();
}

std::optional<std::string> SortFastaFileInto(const std::string& path, int method, TextFileWriter& out,
                                             std::size_t* records, ReadResult* read,
                                             const std::optional<std::string>& idList, const CancelToken* cancel) {
    ReadResult unused;
    ReadResult& result = read ? *read : unused;
    std::size_t uncounted = 0;
    std::size_t& count = records ? *records : uncounted;
    count = 0;
    if (method < kSortByName || method > kSortByIdList) return "Error! Not right sort method!";
    if (method == kSortByIdList) {
        if (!idList) return "Error! No user provided ID list!";
        return SortByIdListInto(path, *idList, out, count, result, cancel);
    }
    struct Entry {
        std::string name;
        FastaRecordSpan span;
        long long length;
    };
    // Opened first, so that its stamp spans both readings: a file that changes between them is told.
    FastaRecordReader reader(path);
    std::vector<Entry> entries;
    const auto add = [&](SequenceRecord&& record, FastaRecordSpan span) {
        entries.push_back({record.name.Text(), span, method == kSortByName ? 0 : record.sequence.Length(false)});
        return true;
    };
    // By name, the residues need not be read until they are written.
    result = method == kSortByName ? ReadFastaNameSpans(path, add, cancel) : ReadFastaRecordSpans(path, add, cancel);
    if (!result) return std::nullopt;
    if (!reader.Ok()) {
        result.fault = ReadResult::Fault::Unreadable;
        return std::nullopt;
    }
    count = entries.size();
    if (entries.empty()) return "";  // nothing to sort
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (method != kSortByName && entries[a].length != entries[b].length)
            return method == kSortLongestFirst ? entries[a].length > entries[b].length
                                               : entries[a].length < entries[b].length;
        return CompareText(entries[a].name, entries[b].name) < 0;
    });

    SequenceRecord record;
    // Whether any record holds a residue is known once all are read again: names alone give no output.
    bool heldResidue = false;
    for (const std::size_t i : order) {
        if ((cancel && cancel->cancelled()) || !reader.Read(entries[i].span, record) ||
            record.name.Text() != entries[i].name) {
            result.fault = SecondReadingFault(reader, cancel);
            return std::nullopt;
        }
        heldResidue = heldResidue || HoldsResidue(record.sequence.Residues());
        WriteRecord(out, record.name.Text(), record.sequence.Residues());
    }
    if (reader.Changed()) {
        result.fault = ReadResult::Fault::Changed;
        return std::nullopt;
    }
    return heldResidue ? "" : kNoResidueRecord;
}

NameIndex::NameIndex(std::unordered_set<std::string> wantedKeys) : wantedKeys_(std::move(wantedKeys)) {}

bool NameIndex::Add(std::string_view name, std::size_t record) {
    std::string folded = AsciiLowerText(name);
    std::string foldedId = folded.substr(0, folded.find(' '));
    if (wantedKeys_ && !wantedKeys_->contains(folded) && !wantedKeys_->contains(foldedId)) return false;
    if (!exactNames_.emplace(name).second) return false;
    foldedNames_[std::move(folded)] = record;
    foldedIds_[std::move(foldedId)] = record;
    return true;
}

std::optional<std::size_t> NameIndex::Find(std::string_view key) const {
    const std::string folded = AsciiLowerText(key);
    for (const auto* index : {&foldedNames_, &foldedIds_}) {
        const auto found = index->find(folded);
        if (found != index->end()) return found->second;
    }
    return std::nullopt;
}

NameMap::NameMap(const SequenceSet& set) {
    for (const SequenceRecord& record : set.Records()) Add(record.name.Text(), record.sequence.Residues());
}

void NameMap::Add(const std::string& name, std::string_view residues) {
    if (index_.Add(name, residues_.size())) residues_.push_back(residues);
}

std::optional<std::string_view> NameMap::Find(std::string_view key) const {
    const std::optional<std::size_t> record = index_.Find(key);
    if (!record) return std::nullopt;
    return residues_[*record];
}

std::string LookupId(const NameMap& map, std::string& id, std::string* newName) {
    const ListedId listed = ListedIdOf(id, newName);
    const auto residues = map.Find(listed.key);
    if (!residues) return "";
    std::string record;
    AppendFastaRecord(record, listed.header, *residues);
    return record;
}

bool SaveByKeyword(const SequenceSet& set, const std::string& keyword, const std::string& path) {
    TextFileWriter out(path);
    for (const SequenceRecord& record : set.Records()) {
        const std::string& name = record.name.Text();
        if (!name.empty() && FindIgnoringCase(name, keyword) != std::string::npos)
            WriteRecord(out, name, record.sequence.Residues());
    }
    return out.Close();
}

std::string ReverseComplementFasta(const SequenceSet& set, int namePart) {
    std::string text;
    for (const SequenceRecord& record : set.Records())
        AppendRecord(text, record.name.PartView(namePart), record.sequence.ReverseComplement());
    return text;
}

bool CutToReference(SequenceSet& set, const std::string& referenceName, const std::string& outputPath,
                    bool keepReference, bool plainSpan, ColumnSpan* span) {
    const int referenceIndex = set.IndexOfName(referenceName, 0);
    if (referenceIndex < 0) return false;
    const Sequence& reference = set.Records()[static_cast<std::size_t>(referenceIndex - 1)].sequence;
    const ColumnSpan cut{reference.FirstResiduePosition(), reference.LastResiduePosition()};
    if (cut.first == 0) return false;
    if (span) *span = cut;
    if (!keepReference) set.Records().erase(set.Records().begin() + (referenceIndex - 1));
    const long long count = cut.last - cut.first + 1;
    if (plainSpan) return SaveColumnRangeFasta(set, cut.first, count, outputPath);

    const std::vector<std::string> pieces = CutWithoutGapColumns(set, cut);
    TextFileWriter out(outputPath);
    for (std::size_t i = 0; i < pieces.size(); ++i) WriteRecord(out, set.Records()[i].name.Text(), pieces[i]);
    return out.Close();
}

std::optional<std::vector<std::string>> CutTextsToReference(const SequenceSet& set, const std::string& referenceName,
                                                            ColumnSpan* span) {
    const int referenceIndex = set.IndexOfName(referenceName, 0);
    if (referenceIndex < 0) return std::nullopt;
    const Sequence& reference = set.Records()[static_cast<std::size_t>(referenceIndex - 1)].sequence;
    const ColumnSpan cut{reference.FirstResiduePosition(), reference.LastResiduePosition()};
    if (cut.first == 0) return std::nullopt;
    if (span) *span = cut;
    return CutWithoutGapColumns(set, cut);
}

bool RemoveAllGapColumns(SequenceSet& set, const std::optional<std::string>& path) {
    std::vector<std::string_view> texts;
    for (const SequenceRecord& record : set.Records()) texts.push_back(record.sequence.Residues());
    const std::vector<bool> removed = AllGapColumns(texts);
    if (std::find(removed.begin(), removed.end(), true) != removed.end()) {
        for (SequenceRecord& record : set.Records())
            record.sequence.SetCleanResidues(WithoutColumns(record.sequence.Residues(), removed));
    }
    return !path || set.SaveFasta(*path, 0);
}

std::string TranslateText(std::string& text) {
    Sequence sequence;
    sequence.SetResidues(text);
    return sequence.Translate(0);
}

namespace {
// Over some bytes: the letters that are not nucleotide codes minus the nucleotide codes (so letters
// minus twice the nucleotides). Counted without a branch per byte, which random bases would make a
// guess the processor gets wrong every other time, so that the compiler counts many bytes at once.
long long LetterBalance(const unsigned char* bytes, std::size_t count) {
    int letters = 0;
    int nucleotides = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char upper = bytes[i] & 0xDF;  // a lower-case letter as its capital
        letters += static_cast<unsigned char>(upper - 'A') < 26;
        nucleotides +=
            (upper == 'A') + (upper == 'C') + (upper == 'G') + (upper == 'T') + (upper == 'U') + (upper == 'N');
    }
    return letters - 2LL * nucleotides;
}
}  // namespace

bool MostlyNotNucleotides(std::string_view residues) {
    // Block by block: a byte moves the balance by one at most, so once the balance is further from
    // zero than the bytes left to count, the answer is certain.
    constexpr std::size_t kBlock = 1024;
    const auto* bytes = reinterpret_cast<const unsigned char*>(residues.data());
    std::size_t left = residues.size();
    long long balance = 0;
    while (left > 0) {
        const std::size_t block = std::min(left, kBlock);
        balance += LetterBalance(bytes, block);
        bytes += block;
        left -= block;
        const auto rest = static_cast<long long>(left);
        if (balance > rest) return true;
        if (balance <= -rest) return false;
    }
    return balance > 0;
}
