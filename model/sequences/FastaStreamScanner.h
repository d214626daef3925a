#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TextFileWriter;

// Copies selected records of a FASTA file into another file while reading the input as a stream:
// only the line in hand is held (with the reverse complement, the record in hand), so memory does
// not grow with the file.
//
// Its reading rule is its own, not SequenceSet's: a line ends at LF (a CR just before it is dropped,
// and so is a CR that ends the last line); a NUL or 0x1A byte ends the input; any line holding '>'
// anywhere is a header line and starts a record, which runs up to the next header line; lines are
// not trimmed and are copied as they were read, each followed by CR LF; lines before the first
// header belong to no record and are never written.

// What a scan tells its caller as it goes. Everything defaults to nothing.
class FastaScanObserver {
public:
    virtual ~FastaScanObserver() = default;
    // The header line the scan is examining (identifier scans; one call per record).
    virtual void headerExamined(std::string_view) {}
    // count identifiers matched out of total (identifier scans, after each match).
    virtual void matched(int /*count*/, int /*total*/) {}
    // A log line, CR LF included.
    virtual void logLine(std::string) {}
    // A status text (keyword scans that show their matches).
    virtual void statusText(std::string) {}
    // Checked while reading; a cancelled scan stops at once.
    virtual bool cancelled() const { return false; }
};

// The keyword as the keyword scan takes it (and the output names show it): trimmed of blanks, one
// leading '>' dropped.
std::string ScannedKeyword(std::string_view keyword);

// The identifier list of the identifier scans: each entry trimmed of blanks at both ends, empty
// entries dropped, '>' put before an entry that lacks it. Order and duplicates are kept.
std::vector<std::string> ScannerIdentifierList(const std::vector<std::string>& entries);

// The 1-based index of the first identifier that equals the header line byte for byte, or that occurs
// in it, ASCII case ignored, directly followed by a blank (half- or full-width), '.' or '|'; -1 when
// none does. Identifiers carry their '>': ">gene1" finds ">gene1", ">GENE1 len=30", ">gene1.2" and
// ">gene1|x", not ">gene12".
int FindHeaderInIdList(const std::vector<std::string>& identifiers, std::string_view header);

// FindHeaderInIdList over a fixed list without walking it: header lines are looked up by their
// candidate substrings, so the cost does not grow with the list. Identifiers can be taken out.
class IdentifierIndex {
public:
    explicit IdentifierIndex(std::vector<std::string> identifiers);

    // As FindHeaderInIdList over the identifiers still in the list (0-based here; -1 for none).
    int Find(std::string_view header);
    void Remove(int index);
    const std::string& Identifier(int index) const { return identifiers_[static_cast<std::size_t>(index)]; }
    int Size() const { return static_cast<int>(identifiers_.size()); }
    bool Empty() const { return remaining_ == 0; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Index = std::unordered_map<std::string, std::vector<int>, Hash, std::equal_to<>>;
    static int FirstIn(const Index& index, std::string_view key);
    static void Take(Index& index, const std::string& key, int position);

    std::vector<std::string> identifiers_;
    Index exact_;   // identifier as given -> its positions still in the list, ascending
    Index folded_;  // identifier in lower case -> the same
    std::size_t longest_ = 0;
    int remaining_ = 0;
    std::string foldedHeader_;
    std::vector<std::size_t> delimiters_;
};

// How a scan ended.
enum class ScanOutcome {
    Written,           // the output file is complete
    NothingToWrite,    // no record went to the output: nothing was written, it keeps what it held
    InputUnreadable,   // the input is not open or reading it failed part way; nothing written
    InputChanged,      // the input's size or modification time changed while it was read; nothing written
    OutputUnwritable,  // the output could not be written; it keeps what it held before
    Cancelled,         // stopped by the observer; the output keeps what it held before
};

class FastaStreamScanner {
public:
    enum Option { kReverseComplement = 1 };

    FastaStreamScanner() = default;
    ~FastaStreamScanner() { Release(); }
    FastaStreamScanner(const FastaStreamScanner&) = delete;
    FastaStreamScanner& operator=(const FastaStreamScanner&) = delete;

    // Opens the file read-only for the scans that follow (each starts again from the beginning).
    // False, with no input open, when it cannot be opened or is a folder.
    [[nodiscard]] bool Open(const std::string& path);
    // Closes the input.
    void Release();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Writes every record whose header line matches an identifier (FindHeaderInIdList; each
    // identifier takes its first match and leaves the list) and stops reading once the list is empty.
    // Per match: the observer's matched(count, N) and the log line count, TAB, four blanks,
    // identifier, CR LF. With kReverseComplement a record is written as its header line and its
    // residues reverse-complemented on one upper-case line. The file at outputPath is replaced only
    // when the scan is complete and wrote a record that holds a residue (ResidueLetters.h); otherwise
    // NothingToWrite (none matched, or each one matched is a name alone).
    [[nodiscard]] ScanOutcome ExtractIds(const std::vector<std::string>& entries, int options,
                                         const std::string& outputPath, FastaScanObserver& observer);
    // Writes every record whose header line matches no identifier; each left-out record counts, is
    // reported by matched(count, N) and logged as count, TAB, identifier, CR LF. The scan runs to the
    // end of the input. A last record written without the reverse complement is followed by one
    // more CR LF. NothingToWrite when every record was left out, or none written holds a residue.
    [[nodiscard]] ScanOutcome RemoveIds(const std::vector<std::string>& entries, int options,
                                        const std::string& outputPath, FastaScanObserver& observer);

    // Writes every record whose header line contains the keyword, ASCII case ignored, into out. The
    // keyword is trimmed of blanks and loses one leading '>', also in the caller's variable. With
    // showMatches each match sets the status "Info: Matched (" + count + ") " + header line.
    // matchCount, when given, receives the number of records written; heldResidue, when given, is set
    // once a record written holds a residue (and never reset).
    [[nodiscard]] ScanOutcome ExtractByKeyword(std::string& keyword, TextFileWriter& out, FastaScanObserver& observer,
                                               bool showMatches = true, long long* matchCount = nullptr,
                                               bool* heldResidue = nullptr);
    // The same into a file of its own, replaced only when the scan is complete and found a record
    // that holds a residue (NothingToWrite when none matched, or each one is a name alone).
    [[nodiscard]] ScanOutcome ExtractByKeyword(std::string& keyword, const std::string& outputPath,
                                               FastaScanObserver& observer, bool showMatches = true,
                                               long long* matchCount = nullptr);

    // Why the last scan's output could not be written (OutputUnwritable): the writer's Error().
    const std::string& OutputFailure() const { return outputFailure_; }

private:
    ScanOutcome unwritable(const TextFileWriter& out);
    // Puts a complete output in place.
    ScanOutcome closed(ScanOutcome outcome, TextFileWriter& out);
    ScanOutcome scanIds(const std::vector<std::string>& entries, int options, bool remove,
                        const std::string& outputPath, FastaScanObserver& observer);
    [[nodiscard]] bool rewind();

    int fd_ = -1;
    std::string path_;
    std::string outputFailure_;
};
