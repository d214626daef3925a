#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/files/BackgroundFileWriter.h"
#include "model/sequences/GeneticCode.h"
#include "model/sequences/SequenceSet.h"

#include "model/files/TextFileWriter.h"

class CancelToken;

// Derived FASTA texts and files of a set: renaming, translation, ORFs, codon positions, column
// ranges, sorting, selection by keyword or ID, reverse complements, cutting to a reference and removal
// of all-gap columns. Records are written as ">" + name, CR LF, the residues on one line, CR LF.
//
// Writers write their file whole or not at all and return false when it cannot be fully written.
// Records are laid out by WriteFastaRecord: a name never breaks the file (every CR or LF in it
// becomes a blank), and no residue line reads back as a header.

// Writes the set with the names prefix_1, prefix_2, ... to fastaPath and the lines
// "prefix_i TAB old whole name" to tablePath. The prefix is trimmed of blanks, also in the caller's
// variable. The set is not changed. False when either file cannot be written; the files then keep
// what they held before (each appears whole or not at all).
[[nodiscard]] bool RenameSerially(const SequenceSet& set, std::string& prefix, const std::string& fastaPath,
                                  const std::string& tablePath);

// The two files of RenameSerially, written record by record as the records come, for runs that read
// their input as a stream. The prefix is trimmed of blanks, also in the caller's variable.
class SerialRenameWriter {
public:
    SerialRenameWriter(std::string& prefix, const std::string& fastaPath, const std::string& tablePath);
    void Add(const SequenceRecord& record);
    // False once a write failed.
    bool Ok() const { return fasta_ && table_ && fasta_->Ok() && table_->Ok(); }
    // Puts both files in place together; false (and both paths as they were) when either cannot be.
    [[nodiscard]] bool Close();
    // Both writers, FASTA file first, unclosed: to be placed together by the caller
    // (OrderedOutputs::PlaceTogether). This object is then done.
    [[nodiscard]] std::vector<std::unique_ptr<TextFileWriter>> Release();

private:
    std::string prefix_;
    std::unique_ptr<TextFileWriter> fasta_;
    std::unique_ptr<TextFileWriter> table_;
    std::size_t serial_ = 0;
};

// Writes the set with names replaced from a table file of "old name TAB new name" lines (the first
// line of a repeated old name counts; lines without a TAB are skipped; a NUL or 0x1A byte ends the
// table). A record whose name the table does not hold keeps its name. False, with nothing written,
// when the table cannot be read; false when the output cannot be written.
[[nodiscard]] bool RenameFromTable(const SequenceSet& set, const std::string& tablePath, const std::string& outputPath);

// Every record translated by the code (unknown codons give "X"), headed by the name part.
[[nodiscard]] bool SaveTranslation(const SequenceSet& set, const std::string& path, GeneticCodeSelector code = 0,
                                   int namePart = 0);
// One record of such a file, for writers that translate record by record as they read: the header
// line of name, then the residues translated by the code. protein is the caller's buffer for the
// translation, reused from record to record.
void WriteTranslatedRecord(TextFileWriter& out, std::string_view name, std::string_view residues,
                           GeneticCodeSelector code, std::string& protein);

// True when most letters of the residues are not nucleotides (A, C, G, T, U or N, either case): a
// protein given for translation. Gaps, stops and other non-letters are not counted.
bool MostlyNotNucleotides(std::string_view residues);

// The ORF file of a set. Kind 1: each record's LongestOrf (whole name, header) followed by CR LF;
// kind 2: its FindOrfs records (name part 1) as they are; kind 3: its ClosestOrf to the reference
// (whole name, header) followed by CR LF. Both strands are searched. After each record progress, when
// given, receives "i/Count". Any other kind writes an empty file. Stops between records when cancel
// is set (and returns false). The file appears only when whole: a cancel or a failed write leaves
// the path as it was.
[[nodiscard]] bool SaveOrfs(const SequenceSet& set, const std::string& path, GeneticCodeSelector code,
                            long long minLength, std::string& reference, int kind = 1,
                            const ProgressText& progress = {}, const CancelToken* cancel = nullptr);

// The ORF file of SaveOrfs, written record by record as the records come, for runs that read their
// input as a stream. The file appears only on a good Close.
class OrfFileWriter {
public:
    OrfFileWriter(const std::string& path, GeneticCodeSelector code, long long minLength, int kind,
                  std::string reference = {});
    void Add(const SequenceRecord& record);
    // The reference as ClosestOrf left it (CR and LF removed once a record was added).
    const std::string& Reference() const { return reference_; }
    // True once a record gave an ORF: a file without one holds no residue, and is no output.
    bool HeldResidue() const { return heldResidue_; }
    [[nodiscard]] bool Close();
    // The file's writer with every record written, unclosed: to be placed by the caller
    // (OrderedOutputs). This object is then done.
    [[nodiscard]] std::unique_ptr<TextFileWriter> Release();
    // Leaves the path as it was.
    void Discard();

private:
    void drain();

    BackgroundFileWriter out_;
    GeneticCodeSelector code_;
    long long minLength_;
    int kind_;
    std::string reference_;
    std::string chunk_;  // records collected for the writing thread
    bool heldResidue_ = false;
};

// The letters at codon position 1, 2 or 3 of every whole codon of one record's residues.
std::string CodonPositionLetters(std::string_view residues, std::size_t position);

// FASTA text of the letters at codon position 3, 2 or 1 of every whole codon of each record (gaps are
// letters; one or two letters after the last whole codon are dropped), with whole names. After each
// record progress, when given, receives name part 1 + four blanks + "i/Count".
std::string ThirdCodonPositions(const SequenceSet& set, const ProgressText& progress = {});
std::string SecondCodonPositions(const SequenceSet& set, const ProgressText& progress = {});
std::string FirstCodonPositions(const SequenceSet& set, const ProgressText& progress = {});

// FASTA text of columns start .. start + count - 1 of every record (Sequence::Mid: cut short at a
// record's end, "" past it), with whole names.
std::string ColumnRangeFasta(const SequenceSet& set, long long start, long long count);
// The same text saved to path.
[[nodiscard]] bool SaveColumnRangeFasta(const SequenceSet& set, long long start, long long count,
                                        const std::string& path);

// Sort methods of SortToFile, and the suffixes of the files they write beside the source file.
enum SortMethod { kSortByName = 1, kSortLongestFirst = 2, kSortShortestFirst = 3, kSortByIdList = 4 };

// Writes the records sorted into PathWithoutExtension(source path) + ".sort.1.fasta" (by whole name,
// ASCII case ignored), ".sort.2.1.fasta" (by length without gaps, longest first, then by name),
// ".sort.2.2.fasta" (shortest first, then by name) or ".sort.3.fasta" (in the order of an ID list).
// Every record is written with its own residues, repeated names included; records that compare
// equal keep their order in the set. The ID list has one ID per line (LF or CR LF), optionally
// "ID=>new name"; blank lines are skipped; each line writes LookupId's record. Returns "" on success,
// else the error text: "Error! Not right sort method!", "Error! No user provided ID list!" (method 4
// without a list), "Error! No source file!" (a set not loaded from a file) or
// "Error! Can not write file " + path, kNoListedRecord when no ID of the list is in the set, or
// kNoResidueRecord when there are records but none holds a residue (names alone: no output); nothing is written for all
// but the write failure, and a file that cannot be fully written leaves the path as it was.
inline constexpr const char* kNoListedRecord = "Error! None of the listed IDs is in the file: nothing was written!";
inline constexpr const char* kNoResidueRecord = "Error! No record of the file holds a residue: nothing was written!";
std::string SortToFile(const SequenceSet& set, int method, const std::optional<std::string>& idList = std::nullopt);
// SortToFile on a file that is never held whole, so memory grows with the names (methods 1 to 3) or
// with the ID list (method 4), not with the residues: the names (and lengths) are read first, with
// where each record lies, then each record to write is read again from the file and written, in the
// sorted order or the order of the list. The output is the one SortToFile writes for the set loaded
// from path, except that a file without records gives no file at all. Returns "" on success, the
// texts of SortToFile for a wrong method, a missing list, a list that finds no record and an output
// that cannot be written, kNoResidueRecord (and no file) when no record written holds a residue, and
// nothing when the file cannot be read (or changes while it is sorted) or the cancel token is set.
// records, when given, receives the number of records read; read, how the reading went (why it
// failed, where a NUL or 0x1A byte cut it short).
[[nodiscard]] std::optional<std::string> SortFastaFile(const std::string& path, int method,
                                                       std::size_t* records = nullptr, ReadResult* read = nullptr,
                                                       const std::optional<std::string>& idList = std::nullopt,
                                                       const CancelToken* cancel = nullptr);
// SortFastaFile into a writer the caller closes or places (SortFastaOutputPath is where the file
// goes): "" when every record is written to out (none for a file without records), else the texts of
// SortFastaFile (out then holds no right output and is to be discarded), nothing when the file cannot
// be read or the cancel token is set. out is left unclosed.
[[nodiscard]] std::optional<std::string> SortFastaFileInto(const std::string& path, int method, TextFileWriter& out,
                                                           std::size_t* records = nullptr, ReadResult* read = nullptr,
                                                           const std::optional<std::string>& idList = std::nullopt,
                                                           const CancelToken* cancel = nullptr);
// Where SortFastaFile writes for a method (1 to 4).
std::string SortFastaOutputPath(const std::string& path, int method);

// Whole names of records, each with the number its caller gave its record, for lookups by ID.
class NameIndex {
public:
    // Keeps every name.
    NameIndex() = default;
    // Keeps only the names that can answer one of these keys (ASCII lower case), so that memory
    // grows with the keys, not with the names added: Find answers those keys as the index of every
    // name would.
    explicit NameIndex(std::unordered_set<std::string> wantedKeys);

    // Adds a name with its record's number; false when the name is not kept (a repeated name keeps
    // the number of its first record; a name that answers no wanted key is passed over).
    bool Add(std::string_view name, std::size_t record);

    // The number of the name that equals key ignoring ASCII case, the one added last when several
    // do; failing that, of the name whose text before its first blank equals key, ignoring case (the
    // one added last). Nothing when neither matches.
    std::optional<std::size_t> Find(std::string_view key) const;

private:
    std::optional<std::unordered_set<std::string>> wantedKeys_;
    std::unordered_set<std::string> exactNames_;                // as added; first one wins
    std::unordered_map<std::string, std::size_t> foldedNames_;  // lower case; last one wins
    std::unordered_map<std::string, std::size_t> foldedIds_;    // part 1, lower case; last one wins
};

// Whole names of a set with their residues, for lookups by ID (NameIndex's rules). The residues are
// views into the set, which must outlive the map.
class NameMap {
public:
    NameMap() = default;
    explicit NameMap(const SequenceSet& set);

    void Add(const std::string& name, std::string_view residues);
    std::optional<std::string_view> Find(std::string_view key) const;

private:
    NameIndex index_;
    std::vector<std::string_view> residues_;
};

// One FASTA record for an ID: the ID is trimmed of blanks (written back); the record is found by
// NameMap::Find with the ID without one leading '>'. It is written under the ID (">" + ID, or the ID
// itself when it begins with '>'), or under the new name when one is given and not blank after
// trimming (written back; the same rule for its '>'). "" when no record matches.
std::string LookupId(const NameMap& map, std::string& id, std::string* newName = nullptr);

// Every record whose whole name contains the keyword, ASCII case ignored (an empty keyword selects
// every record with a non-empty name), with whole names.
[[nodiscard]] bool SaveByKeyword(const SequenceSet& set, const std::string& keyword, const std::string& path);

// FASTA text of every record's reverse complement, headed by the name part.
std::string ReverseComplementFasta(const SequenceSet& set, int namePart = 0);

// The span of the reference record: from its first to its last letter that is not '-'.
struct ColumnSpan {
    long long first = 0;
    long long last = 0;
};

// Cuts every record to the span of the record named referenceName (exact name) and writes the cut
// records, whole names, to outputPath. Without keepReference the reference record is removed from
// the set first (the only change to the set). Without plainSpan, the columns in which every cut
// record holds '-' are removed as well (a record that ends before a column counts as a gap there,
// so only gap letters are ever removed). span, when given, receives the span. False, with nothing
// written and the set unchanged, when the reference is not in the set or holds no letter; false also
// when the output cannot be written.
[[nodiscard]] bool CutToReference(SequenceSet& set, const std::string& referenceName, const std::string& outputPath,
                                  bool keepReference = true, bool plainSpan = true, ColumnSpan* span = nullptr);

// The residues of every record cut to the span of the record named referenceName (exact name), with
// the columns in which every cut record holds '-' removed: what CutToReference writes without
// plainSpan and with the reference kept, in set order, without a file. Nothing when the reference is
// not in the set or holds no letter.
std::optional<std::vector<std::string>> CutTextsToReference(const SequenceSet& set, const std::string& referenceName,
                                                            ColumnSpan* span = nullptr);

// Removes from the set's records every column in which all records hold '-' (a record that ends
// before a column counts as a gap there). With a path, then saves the set as FASTA with whole names
// and returns whether it was written.
[[nodiscard]] bool RemoveAllGapColumns(SequenceSet& set, const std::optional<std::string>& path = std::nullopt);

// Translation of a text by the standard code, "X" for unknown codons. The text is cleaned first as
// Sequence::SetResidues cleans it (CR, LF and blanks removed), also in the caller's variable.
std::string TranslateText(std::string& text);
