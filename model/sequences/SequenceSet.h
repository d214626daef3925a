#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/basics/Outcome.h"
#include "model/files/InputRead.h"
#include "model/sequences/Sequence.h"
#include "model/sequences/SequenceName.h"

class CancelToken;

// One FASTA record: its name and its residues.
struct SequenceRecord {
    SequenceName name;
    Sequence sequence;

    bool operator==(const SequenceRecord&) const = default;
};

// Receives the progress texts of a long operation ("reading seq1", ...).
using ProgressText = std::function<void(const std::string&)>;

// The in-memory form of one FASTA file: records in file order and the path last loaded. A plain
// value type: copying a set copies every record.
//
// Record indexes in this interface start at 1. Name parts and match types are those of
// SequenceName::Part and SequenceName::Matches: part 0 whole name, 1 before the first blank,
// 2 after it; match 0 exact, 1 query then separators, 2 separators then query.
class SequenceSet {
public:
    // --- Files -----------------------------------------------------------------------------------

    // Replaces all records with those of a FASTA file, read by the rule of ReadFastaRecords. The
    // records go first, whether or not the file opens; false (and the source path unchanged) when it
    // cannot be opened for reading, false also when reading fails part way (the records read so far
    // stay). progress, when given, receives "reading " + part 1 of each name as its header is read,
    // then "read fasta file finished". A set cancel token, asked between reads, stops the reading
    // part way: false, with the records read so far. A file that changed while it was read (size or
    // modification time) is false too; the result says which and where a NUL or 0x1A byte cut the text.
    [[nodiscard]] ReadResult LoadFasta(const std::string& path, const ProgressText& progress = {},
                                       const CancelToken* cancel = nullptr);
    // Replaces all records with those of FASTA text in memory, read by the same rule: the records
    // LoadFasta gives for a file that holds these bytes. The source path stays as it was.
    void LoadFastaText(std::string_view text);

    // Writes every record as ">" + name part, CR LF, residues on one line, CR LF to path, whole or not
    // at all (TextFileWriter). Fails, with the writer's Error(), when the file cannot be fully written;
    // path is then as it was.
    Outcome SaveFasta(const std::string& path, int namePart = 0) const;

    // PAML sequential file: count TAB length of record 1 CR LF, then per record the name part and the
    // residues, each followed by CR LF. A set without records writes the header "0" TAB "0".
    Outcome SavePaml(const std::string& path, int namePart = 0) const;

    // The whole set as FASTA text with whole names, CR LF line ends.
    std::string ToFastaText() const;
    // Every whole name followed by CR LF; "" for an empty set.
    std::string NamesText() const;

    // Path of the last file LoadFasta could open; "" in a new set.
    const std::string& SourcePath() const { return sourcePath_; }

    // --- Records ---------------------------------------------------------------------------------

    int Count() const { return static_cast<int>(records_.size()); }

    // A copy of record index, or an empty Sequence outside 1..Count; name, when given and the index
    // is in range, receives the whole name.
    Sequence GetRecord(int index, std::string* name = nullptr) const;

    // Record index, name and residues by 1-based index, without copying. An index outside 1..Count
    // gives an empty record.
    const SequenceRecord& Record(int index) const;
    const SequenceName& Name(int index) const { return Record(index).name; }
    std::string_view Residues(int index) const { return Record(index).sequence.Residues(); }

    // All records in order, for operations that work on the whole set (0-based, as vectors are).
    const std::vector<SequenceRecord>& Records() const { return records_; }
    std::vector<SequenceRecord>& Records() { return records_; }

    // 1-based index of the first record whose name matches the query; -1 when none. One leading '>'
    // is dropped from the query, also in the caller's variable.
    int IndexOfName(std::string& query, int matchType = 0) const;
    int IndexOfName(const std::string& query, int matchType = 0) const;
    // Residues of the first record whose name matches; "" when none. Drops '>' like IndexOfName.
    std::string FindSequenceByName(std::string& query, int matchType = 0) const;
    std::string FindSequenceByName(const std::string& query, int matchType = 0) const;

    // Appends a record: a name set from name and residues cleaned as Sequence::SetResidues cleans
    // them (the modifiable overload writes the cleaned residues back).
    void AddRecord(std::string_view name, std::string& residues);
    void AddRecord(std::string_view name, std::string&& residues);
    void AddRecord(std::string_view name, const std::string& residues);

    // Removes the first record whose name matches; false when none matched.
    bool RemoveRecord(std::string query, int matchType = 0);

    // Sequence::SetResidues on record index, writing the cleaned text back; false (nothing changed)
    // for an index outside 1..Count.
    bool SetResidues(int index, std::string& text);
    bool SetResidues(int index, std::string&& text);

    // Removes every record; the source path stays.
    void ClearRecords() { records_.clear(); }

    bool operator==(const SequenceSet&) const = default;

private:
    std::vector<SequenceRecord> records_;
    std::string sourcePath_;
};

// Reads a FASTA file record by record, holding only the record being read: onRecord receives each
// record as soon as it is complete, in file order, and stops the reading by returning false. False
// when the file cannot be opened for reading (a folder cannot), reading fails part way or a set cancel
// token (asked between reads, so also inside a long record or a file without any) stops it; a
// reading stopped by onRecord counts as read. A file whose size or modification time differs at the
// end of the reading from its start changed under the reader: false (ReadResult::Fault::Changed),
// whatever was handed on. The result also says where a NUL or 0x1A byte ended the text with more of
// the file after it, and whether the lines end with CR alone (the file then reads as one line).
// Reading rule: a UTF-8 byte-order mark at the start is skipped; lines end at LF (a CR that ends a
// line is dropped); a NUL or 0x1A byte ends the reading; each line is trimmed of blanks; a line whose
// first byte other than blanks and CRs is '>' starts a record named by SequenceName::Set; other lines
// are joined and cleaned as Sequence::SetResidues cleans, and any '>' letters that then begin the
// residues are dropped (a residue line never reads as a header); text before the first header is
// dropped.
// The buffers of a record that onRecord leaves in place are reused for the next one, so a record
// that onRecord moves away to keep may hold spare capacity.
[[nodiscard]] ReadResult ReadFastaRecords(const std::string& path,
                                          const std::function<bool(SequenceRecord&&)>& onRecord,
                                          const CancelToken* cancel = nullptr);

// The number of records ReadFastaRecords hands on, counted without keeping their residues; nothing
// when the file cannot be read or stop, asked after each record, answers true.
[[nodiscard]] std::optional<std::size_t> CountFastaRecords(const std::string& path,
                                                           const std::function<bool()>& stop = {});

// Where a record's text lies in its file: from the start of its header line to the start of the
// next header line, or to the end of the readable text.
struct FastaRecordSpan {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// As ReadFastaRecords; onRecord also learns where each record's text lies in the file.
[[nodiscard]] ReadResult ReadFastaRecordSpans(const std::string& path,
                                              const std::function<bool(SequenceRecord&&, FastaRecordSpan)>& onRecord,
                                              const CancelToken* cancel = nullptr);

// As ReadFastaRecordSpans, but the residues are passed over unread: each record comes with its name
// and no residues. For callers that only need to know where the records lie (several times faster).
[[nodiscard]] ReadResult ReadFastaNameSpans(const std::string& path,
                                            const std::function<bool(SequenceRecord&&, FastaRecordSpan)>& onRecord,
                                            const CancelToken* cancel = nullptr);

// Reads single records of a FASTA file again, by their spans, in any order and by the same rule:
// a record read this way equals the one ReadFastaRecordSpans handed on with the span.
class FastaRecordReader {
public:
    explicit FastaRecordReader(const std::string& path);
    ~FastaRecordReader();
    FastaRecordReader(const FastaRecordReader&) = delete;
    FastaRecordReader& operator=(const FastaRecordReader&) = delete;

    bool Ok() const;          // the file could be opened
    FileStamp Stamp() const;  // the file as it was when opened
    bool Changed() const;     // its size or modification time differs now from when it was opened
    // False when the bytes cannot be read or hold no record (the file changed).
    [[nodiscard]] bool Read(FastaRecordSpan span, SequenceRecord& record);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Every whole record name of a FASTA file followed by CR LF, read record by record without holding
// the file; nothing when it cannot be read (a file without records gives ""). A cancel stops the
// reading and gives what was read so far.
[[nodiscard]] std::optional<std::string> RecordNamesText(const std::string& path, const CancelToken* cancel = nullptr);

// 1-based index of the first element that satisfies mode against text, ignoring ASCII case;
// -1 when none and for any other mode. Mode 1: the element equals text; mode 2: the element
// contains text; mode 3: text contains the element. An empty text or element is contained in any
// non-empty text.
int FindInTextArray(const std::vector<std::string>& elements, std::string_view text, int mode);
