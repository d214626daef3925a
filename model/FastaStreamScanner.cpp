/*
 * Streams a text file record by record, where a record is a header line (any line holding '>')
 * plus the lines up to the next header. It copies the records whose headers match an identifier
 * list or a keyword, or, when removing, the records that do not match. LineReader reads the open
 * descriptor in blocks and either yields the next line or skips straight to the next header.
 * IdentifierIndex reports which listed identifier a header matches and forgets identifiers once
 * they are extracted. The scanner owns the descriptor: Open must succeed before a scan, each scan
 * rewinds it first, and the FastaScanObserver is polled for cancellation and told about headers
 * and matches.
 */
#include "model/FastaStreamScanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "model/Sequence.h"
#include "model/TextCleaning.h"
#include "model/TextFileWriter.h"

namespace {

// The first block is 256 KiB. The buffer doubles only when a single line fills it.
constexpr std::size_t kBlockSize = 256 * 1024;

// A header is any line that holds '>' anywhere, not only at its start.
bool HoldsHeaderMark(std::string_view line) { return std::memchr(line.data(), '>', line.size()) != nullptr; }

// An identifier may match inside a header only when one of these characters follows it;
// FindHeaderInIdList uses the same set.
bool IsDelimiter(char c) { return c == ' ' || c == '.' || c == '|'; }

// Lines of an open file by the scanner's reading rule, read in blocks. A line is a view into the
// block and stays valid until the next call. Only the line in hand is kept, so a file of any size
// takes one block plus its longest line.
class LineReader {
public:
    // The observer is held by reference and must outlive the reader. The descriptor is only read
    // from, never closed here.
    LineReader(int fd, const FastaScanObserver& observer)
        : fd_(fd), observer_(observer), capacity_(kBlockSize), data_(new char[kBlockSize]) {}

    // The next line; false at the end of the input.
    bool Next(std::string_view& line) {
        for (;;) {
            // lfChecked_ lets the search resume where the last one stopped after a refill, so a
            // line that spans several blocks is not scanned again from its start.
            char* base = data_.get() + begin_;
            const std::size_t available = end_ - begin_;
            const auto* lf = static_cast<const char*>(std::memchr(base + lfChecked_, '\n', available - lfChecked_));
            if (lf) {
                // cut drops one trailing CR, so lines ending CR LF and lines ending LF come out
                // the same.
                line = cut(base, static_cast<std::size_t>(lf - base));
                begin_ += static_cast<std::size_t>(lf - base) + 1;
                lfChecked_ = 0;
                headerMarkChecked_ = 0;
                return true;
            }
            // Records that the bytes in hand hold no LF before refill moves or extends them; the
            // counters are relative to begin_, so the move keeps them valid.
            lfChecked_ = available;
            // refill fails at the end of the input, on a read error or on cancellation. Any part
            // line left is then returned once.
            if (!refill()) {
                if (begin_ == end_) return false;
                // A last line without LF still counts.
                base = data_.get() + begin_;
                line = cut(base, end_ - begin_);
                begin_ = end_;
                lfChecked_ = 0;
                headerMarkChecked_ = 0;
                return true;
            }
        }
    }

    // The next line that holds '>'; the lines before it are passed over without being split.
    bool NextHeader(std::string_view& line) {
        for (;;) {
            char* base = data_.get() + begin_;
            const std::size_t available = end_ - begin_;
            const auto* mark = static_cast<const char*>(
                std::memchr(base + headerMarkChecked_, '>', available - headerMarkChecked_));
            if (mark) {
                // The '>' may sit in the middle of a line, so the reader backs up to just after
                // the last LF before it and returns the whole line. Since no LF lies between that
                // start and the mark, lfChecked_ can start at the mark.
                const auto* lf = static_cast<const char*>(memrchr(base, '\n', static_cast<std::size_t>(mark - base)));
                const char* start = lf ? lf + 1 : base;
                begin_ += static_cast<std::size_t>(start - base);
                lfChecked_ = static_cast<std::size_t>(mark - start);
                headerMarkChecked_ = 0;
                return Next(line);
            }
            // Nothing here holds '>': the whole lines go, a part line stays for the next block.
            if (const auto* lf = static_cast<const char*>(memrchr(base, '\n', available)))
                begin_ += static_cast<std::size_t>(lf - base) + 1;
            // The part line that is left holds neither '>' nor LF, so both searches resume at its
            // end.
            headerMarkChecked_ = lfChecked_ = end_ - begin_;
            if (!refill()) return false;
        }
    }

    bool Failed() const { return failed_; }
    bool Cancelled() const { return cancelled_; }

private:
    static std::string_view cut(const char* start, std::size_t length) {
        if (length > 0 && start[length - 1] == '\r') --length;
        return {start, length};
    }

    // Reads the next block behind what is left of the current one; false when nothing more came.
    bool refill() {
        // ended_ makes the end final: once set, no further read is tried.
        if (ended_) return false;
        // Cancellation is checked once per block read, so a cancel takes effect within one block.
        if (observer_.cancelled()) {
            cancelled_ = ended_ = true;
            return false;
        }
        // Moves the line in hand to the front of the buffer so the new block lands right behind
        // it.
        if (begin_ > 0) {
            std::memmove(data_.get(), data_.get() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        // For example, a 256 KiB buffer filled by one unfinished line grows to 512 KiB with its
        // bytes copied over.
        if (end_ == capacity_) {  // one line longer than the block: make room for more of it
            auto larger = std::make_unique<char[]>(capacity_ * 2);
            std::memcpy(larger.get(), data_.get(), end_);
            data_ = std::move(larger);
            capacity_ *= 2;
        }
        ssize_t got;
        do {
            got = ::read(fd_, data_.get() + end_, capacity_ - end_);
        } while (got < 0 && errno == EINTR);
        // A read of 0 is the end of the file; a negative one also sets failed_.
        if (got <= 0) {
            failed_ = got < 0;
            ended_ = true;
            return false;
        }
        // A NUL or 0x1A byte ends the input.
        char* fresh = data_.get() + end_;
        std::size_t length = static_cast<std::size_t>(got);
        // The second search runs only over the length already cut by the first, so the earlier of
        // the two stop bytes wins and nothing after it is used.
        for (const char stop : {'\0', '\x1A'}) {
            if (const auto* at = static_cast<const char*>(std::memchr(fresh, stop, length))) {
                length = static_cast<std::size_t>(at - fresh);
                ended_ = true;
            }
        }
        end_ += length;
        // A block that starts with a stop byte counts the same as the end of the input.
        return length > 0;
    }

    int fd_;
    const FastaScanObserver& observer_;
    std::size_t capacity_;
    std::unique_ptr<char[]> data_;
    std::size_t begin_ = 0;  // the line in hand starts here
    // One past the last valid byte in the buffer.
    std::size_t end_ = 0;
    std::size_t lfChecked_ = 0;          // bytes from begin_ known to hold no LF
    std::size_t headerMarkChecked_ = 0;  // bytes from begin_ known to hold no '>'
    // Set at the end of the file, on a read error, on a stop byte or on cancellation.
    bool ended_ = false;
    bool failed_ = false;
    bool cancelled_ = false;
};

ScanOutcome Ended(const LineReader& reader, TextFileWriter& out) {
    // Cancellation wins over a read error; in both cases the output is discarded.
    if (reader.Cancelled()) {
        out.Discard();
        return ScanOutcome::Cancelled;
    }
    if (reader.Failed()) {
        out.Discard();
        return ScanOutcome::InputUnreadable;
    }
    return ScanOutcome::Written;
}

// Trims the keyword of blanks and drops one leading '>'.
void TrimKeyword(std::string& keyword) {
    // For example, "  >abc " becomes "abc".
    keyword = std::string(TrimBlanks(keyword));
    if (!keyword.empty() && keyword.front() == '>') keyword.erase(0, 1);
}

ScanOutcome Closed(ScanOutcome outcome, TextFileWriter& out) {
    // Only a Written outcome closes the file, and a failed close turns it into OutputUnwritable.
    if (outcome != ScanOutcome::Written) return outcome;
    return out.Close() ? ScanOutcome::Written : ScanOutcome::OutputUnwritable;
}

}  // namespace

std::vector<std::string> ScannerIdentifierList(const std::vector<std::string>& entries) {
    // Blank entries are dropped and a missing '>' is added, so " seq1 " becomes ">seq1";
    // duplicates are kept.
    std::vector<std::string> identifiers;
    identifiers.reserve(entries.size());
    for (const std::string& entry : entries) {
        const std::string_view trimmed = TrimBlanks(entry);
        if (trimmed.empty()) continue;
        identifiers.push_back(trimmed.front() == '>' ? std::string(trimmed) : ">" + std::string(trimmed));
    }
    return identifiers;
}

// Returns the 1-based position of the first identifier that equals the header exactly, or that
// FindIgnoringCase finds in the header followed by ' ', '.' or '|'; returns -1 when none does.
// IdentifierIndex::Find returns 0-based positions instead.
int FindHeaderInIdList(const std::vector<std::string>& identifiers, std::string_view header) {
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        const std::string& id = identifiers[i];
        if (header == id) return static_cast<int>(i) + 1;
        for (const char delimiter : {' ', '.', '|'})
            if (FindIgnoringCase(header, id + delimiter) != std::string_view::npos) return static_cast<int>(i) + 1;
    }
    return -1;
}

IdentifierIndex::IdentifierIndex(std::vector<std::string> identifiers) : identifiers_(std::move(identifiers)) {
    // Each identifier is filed under its exact text and under its ASCII lower-cased text.
    // Duplicates share a key and hold their positions in rising order.
    for (std::size_t i = 0; i < identifiers_.size(); ++i) {
        const std::string& id = identifiers_[i];
        exact_[id].push_back(static_cast<int>(i));
        folded_[AsciiLowerText(id)].push_back(static_cast<int>(i));
        // The longest identifier bounds how long a stretch Find has to look up.
        longest_ = std::max(longest_, id.size());
    }
    remaining_ = static_cast<int>(identifiers_.size());
}

int IdentifierIndex::FirstIn(const Index& index, std::string_view key) {
    const auto found = index.find(key);
    // Positions are kept in rising order and erasing keeps that order, so the front is the lowest
    // remaining position. A key whose positions are all taken counts as not found.
    return found == index.end() || found->second.empty() ? -1 : found->second.front();
}

void IdentifierIndex::Take(Index& index, const std::string& key, int position) {
    // The key stays in the map even when its last position is erased; FirstIn treats the empty
    // list as absent.
    const auto found = index.find(key);
    if (found == index.end()) return;
    std::vector<int>& positions = found->second;
    const auto at = std::find(positions.begin(), positions.end(), position);
    if (at != positions.end()) positions.erase(at);
}

int IdentifierIndex::Find(std::string_view header) {
    // Once every identifier is removed, no header can match.
    if (remaining_ == 0) return -1;
    int best = FirstIn(exact_, header);
    // Every other match is an identifier (it starts with '>') ending just before a delimiter: look up
    // each such stretch of the folded header that is not longer than the longest identifier.
    foldedHeader_.assign(header);
    delimiters_.clear();
    for (std::size_t i = 0; i < foldedHeader_.size(); ++i) {
        char& c = foldedHeader_[i];
        // Delimiter positions are collected in rising order, which the upper_bound below needs.
        c = AsciiLower(c);
        if (IsDelimiter(c)) delimiters_.push_back(i);
    }
    // Without a delimiter only the exact whole-header match is possible.
    if (delimiters_.empty()) return best;
    const std::string_view folded = foldedHeader_;
    // Each '>' in the folded header may start an identifier. For example, ">seq1.2 x|y" has
    // delimiters at 5, 7 and 9, so from 0 it tries ">seq1", ">seq1.2" and ">seq1.2 x" while they
    // fit within longest_.
    for (std::size_t start = folded.find('>'); start != std::string_view::npos; start = folded.find('>', start + 1)) {
        auto end = std::upper_bound(delimiters_.begin(), delimiters_.end(), start);
        // The delimiters rise, so the first one too far from the start ends the search for that
        // start.
        for (; end != delimiters_.end() && *end - start <= longest_; ++end) {
            const int found = FirstIn(folded_, folded.substr(start, *end - start));
            // When several stretches match, the lowest position wins, including over an exact
            // match.
            if (found >= 0 && (best < 0 || found < best)) best = found;
        }
    }
    return best;
}

void IdentifierIndex::Remove(int index) {
    const std::string& id = identifiers_[static_cast<std::size_t>(index)];
    const auto exact = exact_.find(id);
    // Removing the same position twice does nothing, so remaining_ drops only once per identifier.
    if (exact == exact_.end() ||
        std::find(exact->second.begin(), exact->second.end(), index) == exact->second.end())
        return;  // already taken out
    Take(exact_, id, index);
    Take(folded_, AsciiLowerText(id), index);
    --remaining_;
}

bool FastaStreamScanner::Open(const std::string& path) {
    // Any descriptor already open is closed first. path_ is kept even when the open fails.
    Release();
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat info {};
    // A folder can be opened read-only, so it is refused here.
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        Release();
        return false;
    }
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

void FastaStreamScanner::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FastaStreamScanner::rewind() {
    // Returns false only when nothing is open; the lseek result is not checked.
    if (fd_ < 0) return false;
    ::lseek(fd_, 0, SEEK_SET);  // a pipe cannot go back; it is read from where it stands
    return true;
}

ScanOutcome FastaStreamScanner::ExtractIds(const std::vector<std::string>& entries, int options,
                                           const std::string& outputPath, FastaScanObserver& observer) {
    return scanIds(entries, options, false, outputPath, observer);
}

ScanOutcome FastaStreamScanner::RemoveIds(const std::vector<std::string>& entries, int options,
                                          const std::string& outputPath, FastaScanObserver& observer) {
    return scanIds(entries, options, true, outputPath, observer);
}

ScanOutcome FastaStreamScanner::scanIds(const std::vector<std::string>& entries, int options, bool remove,
                                        const std::string& outputPath, FastaScanObserver& observer) {
    // total counts the non-blank entries, duplicates included.
    IdentifierIndex index(ScannerIdentifierList(entries));
    const int total = index.Size();
    const bool reverseComplement = (options & kReverseComplement) != 0;
    if (!rewind()) return ScanOutcome::InputUnreadable;
    TextFileWriter out(outputPath, TextFileWriter::Target::WholeOrNothing);
    if (!out.Ok()) return ScanOutcome::OutputUnwritable;

    LineReader reader(fd_, observer);
    std::string_view line;
    // An extraction with nothing to look for is done before it reads.
    bool more = !(index.Empty() && !remove) && reader.NextHeader(line);
    bool lastWritten = false;
    int count = 0;
    std::string residues;
    while (more) {
        observer.headerExamined(line);
        const int found = index.Find(line);
        const bool write = remove ? found < 0 : found >= 0;
        if (found >= 0) {
            ++count;
            observer.matched(count, total);
            observer.logLine(std::to_string(count) + (remove ? "\t" : "\t    ") + index.Identifier(found) + "\r\n");
            // Only extraction removes the identifier, so it picks at most one record, the first
            // one found. When removing, every matching record is left out.
            if (!remove) index.Remove(found);
        }
        if (!write) {
            more = reader.NextHeader(line);
        } else {
            out.WriteLine(line);
            residues.clear();
            more = false;
            // On return the next header is already in line, so the outer loop checks it without
            // reading again.
            while (reader.Next(line)) {
                if (HoldsHeaderMark(line)) {
                    more = true;
                    break;
                }
                if (reverseComplement) residues += line;
                else out.WriteLine(line);
            }
            // The residue lines are joined, cleaned and written as one line.
            if (reverseComplement) {
                CleanResidueText(residues);
                out.WriteLine(ReverseComplementText(residues));
            }
        }
        lastWritten = write;
        // Extraction stops reading once all identifiers are found; Ended then reports Written.
        if (!remove && index.Empty()) break;  // every identifier found: the rest is not read
    }
    // The outcome is taken before the closing line pair is written, so a Discard in Ended is not
    // followed by an unchecked write.
    const ScanOutcome outcome = Ended(reader, out);
    // A removal whose last handled record was written ends with one more CR LF, unless it was
    // reverse-complemented.
    if (remove && lastWritten && !reverseComplement) out.Write("\r\n");
    return Closed(outcome, out);
}

ScanOutcome FastaStreamScanner::ExtractByKeyword(std::string& keyword, TextFileWriter& out,
                                                 FastaScanObserver& observer, bool showMatches,
                                                 long long* matchCount) {
    // The keyword is trimmed in place, so the caller sees the trimmed text. This overload neither
    // closes nor discards the writer; that is left to the caller.
    TrimKeyword(keyword);
    if (matchCount) *matchCount = 0;
    if (!rewind()) return ScanOutcome::InputUnreadable;

    LineReader reader(fd_, observer);
    std::string_view line;
    bool more = reader.NextHeader(line);
    long long count = 0;
    while (more) {
        // A header is copied when the keyword is found anywhere in it, so several records can
        // match.
        if (FindIgnoringCase(line, keyword) == std::string_view::npos) {
            more = reader.NextHeader(line);
            continue;
        }
        out.WriteLine(line);
        ++count;
        if (showMatches) observer.statusText("Info: Matched (" + std::to_string(count) + ") " + std::string(line));
        more = false;
        while (reader.Next(line)) {
            if (HoldsHeaderMark(line)) {
                more = true;
                break;
            }
            out.WriteLine(line);
        }
    }
    // The count is stored even when the scan was cancelled or failed.
    if (matchCount) *matchCount = count;
    if (reader.Cancelled()) return ScanOutcome::Cancelled;
    if (reader.Failed()) return ScanOutcome::InputUnreadable;
    // The writer's state is checked last, so input problems are reported before output ones.
    return out.Ok() ? ScanOutcome::Written : ScanOutcome::OutputUnwritable;
}

ScanOutcome FastaStreamScanner::ExtractByKeyword(std::string& keyword, const std::string& outputPath,
                                                 FastaScanObserver& observer, bool showMatches,
                                                 long long* matchCount) {
    if (matchCount) *matchCount = 0;
    TextFileWriter out(outputPath, TextFileWriter::Target::WholeOrNothing);
    // The keyword is trimmed even when the output cannot be opened, so the caller sees the same
    // keyword in every case.
    if (!out.Ok()) {
        TrimKeyword(keyword);
        return ScanOutcome::OutputUnwritable;
    }
    const ScanOutcome outcome = ExtractByKeyword(keyword, out, observer, showMatches, matchCount);
    // Any outcome other than Written discards the partial file.
    if (outcome != ScanOutcome::Written) {
        out.Discard();
        return outcome;
    }
    return Closed(outcome, out);
}
