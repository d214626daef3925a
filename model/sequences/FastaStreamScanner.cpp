/*
 * Copies chosen records of a FASTA file to an output file: those whose header names a listed
 * identifier, those whose header names none, or those whose header contains a keyword.
 * FastaStreamScanner keeps one descriptor from Open, rewinds it for every scan, and reads it
 * through a BlockLineReader that the observer can cancel. Output goes through a TextFileWriter,
 * which is discarded when the scan is cancelled, the input fails or changes, or no residue was
 * written, and closed otherwise. IdentifierIndex holds the '>'-prefixed identifiers in exact and
 * lower-cased maps of positions, finds the earliest identifier a header names, and lets found ones
 * be taken out.
 */
#include "model/sequences/FastaStreamScanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "model/files/BlockLineReader.h"
#include "model/files/FastaHeaderLine.h"
#include "model/files/FileHelpers.h"
#include "model/sequences/Sequence.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"
#include "model/sequences/ResidueLetters.h"

namespace {

// What may follow an identifier in a header line: a blank (half- or full-width, as the list itself is
// trimmed of both), a '.' or a '|'.
constexpr std::string_view kIdentifierEnds[] = {" ", ".", "|", kFullWidthBlank};

// True when the text at the given position starts with one of the identifier ends; a multi-byte
// full-width blank counts from its first byte.
bool IdentifierEndsAt(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    for (const std::string_view end : kIdentifierEnds)
        if (rest.starts_with(end)) return true;
    return false;
}

// Cancellation is checked before a read failure, and a read failure before a changed input, so one
// outcome is reported even when several hold; each of these discards the output, and only a clean
// read leaves it for the caller to close.
ScanOutcome Ended(const BlockLineReader& reader, TextFileWriter& out) {
    if (reader.Stopped()) {
        out.Discard();
        return ScanOutcome::Cancelled;
    }
    if (reader.Failed()) {
        out.Discard();
        return ScanOutcome::InputUnreadable;
    }
    if (reader.Changed()) {
        out.Discard();
        return ScanOutcome::InputChanged;
    }
    return ScanOutcome::Written;
}

}  // namespace

// Trims blanks and drops one leading '>', so "  >abc " gives "abc"; headers are then searched for
// the bare word.
std::string ScannedKeyword(std::string_view keyword) {
    std::string_view taken = TrimBlanks(keyword);
    if (taken.starts_with('>')) taken.remove_prefix(1);
    return std::string(taken);
}

// Blank entries are dropped and each other one gets a '>' unless it has one, so "abc" and ">abc"
// both become ">abc"; duplicates are kept.
std::vector<std::string> ScannerIdentifierList(const std::vector<std::string>& entries) {
    std::vector<std::string> identifiers;
    identifiers.reserve(entries.size());
    for (const std::string& entry : entries) {
        const std::string_view trimmed = TrimBlanks(entry);
        if (trimmed.empty()) continue;
        identifiers.push_back(trimmed.front() == '>' ? std::string(trimmed) : ">" + std::string(trimmed));
    }
    return identifiers;
}

// Returns a 1-based list position, or -1 for none. A header equal to an identifier matches
// case-sensitively; otherwise the identifier followed by any identifier end is searched for
// anywhere in the header, ignoring case. The first identifier in list order that matches wins, not
// the one found earliest in the header.
int FindHeaderInIdList(const std::vector<std::string>& identifiers, std::string_view header) {
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        const std::string& id = identifiers[i];
        if (header == id) return static_cast<int>(i) + 1;
        for (const std::string_view end : kIdentifierEnds)
            if (FindIgnoringCase(header, id + std::string(end)) != std::string_view::npos)
                return static_cast<int>(i) + 1;
    }
    return -1;
}

// Each identifier's position is appended under its exact text and its lower-cased text, so the
// lists stay ascending and a duplicate identifier keeps every position; longest_ bounds the
// stretches Find looks up.
IdentifierIndex::IdentifierIndex(std::vector<std::string> identifiers) : identifiers_(std::move(identifiers)) {
    for (std::size_t i = 0; i < identifiers_.size(); ++i) {
        const std::string& id = identifiers_[i];
        exact_[id].push_back(static_cast<int>(i));
        folded_[AsciiLowerText(id)].push_back(static_cast<int>(i));
        longest_ = std::max(longest_, id.size());
    }
    remaining_ = static_cast<int>(identifiers_.size());
}

// The front of a list is its lowest remaining position; a key whose positions were all taken out
// keeps an empty list and reads as absent.
int IdentifierIndex::FirstIn(const Index& index, std::string_view key) {
    const auto found = index.find(key);
    return found == index.end() || found->second.empty() ? -1 : found->second.front();
}

// Erasing keeps the list ascending, so FirstIn still yields the lowest position left.
void IdentifierIndex::Take(Index& index, const std::string& key, int position) {
    const auto found = index.find(key);
    if (found == index.end()) return;
    std::vector<int>& positions = found->second;
    const auto at = std::find(positions.begin(), positions.end(), position);
    if (at != positions.end()) positions.erase(at);
}

int IdentifierIndex::Find(std::string_view header) {
    if (remaining_ == 0) return -1;
    // An exact match needs the header to equal the identifier byte for byte, '>' included.
    int best = FirstIn(exact_, header);
    // Every other match is an identifier (it starts with '>') ending just before a delimiter: look up
    // each such stretch of the folded header that is not longer than the longest identifier.
    foldedHeader_.assign(header);
    delimiters_.clear();
    for (char& c : foldedHeader_) c = AsciiLower(c);
    for (std::size_t i = 0; i < foldedHeader_.size(); ++i)
        if (IdentifierEndsAt(foldedHeader_, i)) delimiters_.push_back(i);
    if (delimiters_.empty()) return best;
    const std::string_view folded = foldedHeader_;
    // Worked case: with ">abc" listed, header ">ABC.1 x" folds to ">abc.1 x" with delimiters at 4
    // and 6; from the '>' at 0 it looks up ">abc" and, if longest_ allows, ">abc.1", and ">abc"
    // hits. Any '>' inside the header starts a search too, and the lowest position among all hits
    // wins.
    for (std::size_t start = folded.find('>'); start != std::string_view::npos; start = folded.find('>', start + 1)) {
        auto end = std::upper_bound(delimiters_.begin(), delimiters_.end(), start);
        for (; end != delimiters_.end() && *end - start <= longest_; ++end) {
            const int found = FirstIn(folded_, folded.substr(start, *end - start));
            if (found >= 0 && (best < 0 || found < best)) best = found;
        }
    }
    return best;
}

// Positions already taken out are ignored, so remaining_ drops once per position however often
// Remove is called.
void IdentifierIndex::Remove(int index) {
    const std::string& id = identifiers_[static_cast<std::size_t>(index)];
    const auto exact = exact_.find(id);
    if (exact == exact_.end() || std::find(exact->second.begin(), exact->second.end(), index) == exact->second.end())
        return;  // already taken out
    Take(exact_, id, index);
    Take(folded_, AsciiLowerText(id), index);
    --remaining_;
}

// Closes any descriptor held before, and refuses a directory by closing it again; the
// sequential-read advice is only a hint and its result is not checked.
bool FastaStreamScanner::Open(const std::string& path) {
    Release();
    path_ = path;
    fd_ = OpenForReading(path);
    if (fd_ < 0) return false;
    struct stat info {};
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
    // total is the index's size, passed to the observer with each match count.
    IdentifierIndex index(ScannerIdentifierList(entries));
    const int total = index.Size();
    const bool reverseComplement = (options & kReverseComplement) != 0;
    outputFailure_.clear();
    if (!rewind()) return ScanOutcome::InputUnreadable;
    TextFileWriter out(outputPath, TextFileWriter::Target::WholeOrNothing);
    if (!out.Ok()) return unwritable(out);

    BlockLineReader reader(fd_, BlockLineReader::NulByte::EndsInput, [&observer] { return observer.cancelled(); });
    std::string_view line;
    // An extraction with nothing to look for is done before it reads.
    bool more = !(index.Empty() && !remove) && reader.NextHeader(line);
    bool lastWritten = false;
    bool heldResidue = false;
    int count = 0;
    std::string residues;
    while (more) {
        observer.headerExamined(line);
        const int found = index.Find(line);
        // Extraction writes a record that matched; removal writes one that did not.
        const bool write = remove ? found < 0 : found >= 0;
        if (found >= 0) {
            ++count;
            observer.matched(count, total);
            observer.logLine(std::to_string(count) + (remove ? "\t" : "\t    ") + index.Identifier(found) + "\r\n");
            // Extraction takes a found identifier out, so it matches one record only and the scan
            // can stop once all are found; removal keeps them all and drops every record that
            // names one.
            if (!remove) index.Remove(found);
        }
        if (!write) {
            more = reader.NextHeader(line);
        } else {
            out.WriteLine(line);
            residues.clear();
            more = false;
            // Copies the record's lines up to the next header, which is left in line for the
            // loop's next turn; more stays false at the end of input.
            while (reader.Next(line)) {
                if (HoldsHeaderMark(line)) {
                    more = true;
                    break;
                }
                if (reverseComplement) {
                    residues += line;
                } else {
                    heldResidue = heldResidue || HoldsResidue(line);
                    out.WriteLine(line);
                }
            }
            // With reverse complement, the record's lines are joined, cleaned and written back as
            // one reversed, complemented line.
            if (reverseComplement) {
                CleanResidueText(residues);
                const std::string reversed = ReverseComplementText(residues);
                heldResidue = heldResidue || HoldsResidue(reversed);
                out.WriteLine(reversed);
            }
        }
        lastWritten = write;
        if (!remove && index.Empty()) break;  // every identifier found: the rest is not read
    }
    const ScanOutcome outcome = Ended(reader, out);
    // A scan that wrote only headers, or nothing, leaves no output file and reports
    // NothingToWrite.
    if (outcome == ScanOutcome::Written && !heldResidue) {  // nothing, or names alone: no output
        out.Discard();
        return ScanOutcome::NothingToWrite;
    }
    // A removal whose last record read was written, outside reverse complement, gets a closing CR
    // LF.
    if (remove && lastWritten && !reverseComplement) out.Write("\r\n");
    return closed(outcome, out);
}

ScanOutcome FastaStreamScanner::ExtractByKeyword(std::string& keyword, TextFileWriter& out, FastaScanObserver& observer,
                                                 bool showMatches, long long* matchCount, bool* heldResidue) {
    // The keyword is normalized in the caller's string, so the caller sees the form that was
    // searched for.
    keyword = ScannedKeyword(keyword);
    outputFailure_.clear();
    if (matchCount) *matchCount = 0;
    if (!rewind()) return ScanOutcome::InputUnreadable;

    BlockLineReader reader(fd_, BlockLineReader::NulByte::EndsInput, [&observer] { return observer.cancelled(); });
    std::string_view line;
    bool more = reader.NextHeader(line);
    long long count = 0;
    while (more) {
        // Any header holding the keyword anywhere, ignoring case, is copied with its residue
        // lines.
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
            // heldResidue is optional, and once it is true it is no longer tested line by line.
            if (heldResidue && !*heldResidue) *heldResidue = HoldsResidue(line);
            out.WriteLine(line);
        }
    }
    if (matchCount) *matchCount = count;
    // Unlike the path overload, this one neither discards nor closes the writer; that is left to
    // whoever owns it.
    if (reader.Stopped()) return ScanOutcome::Cancelled;
    if (reader.Failed()) return ScanOutcome::InputUnreadable;
    if (reader.Changed()) return ScanOutcome::InputChanged;
    return out.Ok() ? ScanOutcome::Written : unwritable(out);
}

ScanOutcome FastaStreamScanner::ExtractByKeyword(std::string& keyword, const std::string& outputPath,
                                                 FastaScanObserver& observer, bool showMatches, long long* matchCount) {
    if (matchCount) *matchCount = 0;
    TextFileWriter out(outputPath, TextFileWriter::Target::WholeOrNothing);
    if (!out.Ok()) {
        // The keyword is normalized even when the output cannot be opened, so the caller's string
        // ends the same either way.
        keyword = ScannedKeyword(keyword);
        return unwritable(out);
    }
    long long count = 0;
    bool heldResidue = false;
    const ScanOutcome outcome = ExtractByKeyword(keyword, out, observer, showMatches, &count, &heldResidue);
    if (matchCount) *matchCount = count;
    // Any outcome other than a written one with residue discards the output; Written without
    // residue becomes NothingToWrite.
    if (outcome != ScanOutcome::Written || !heldResidue) {  // nothing, or names alone: no output
        out.Discard();
        return outcome == ScanOutcome::Written ? ScanOutcome::NothingToWrite : outcome;
    }
    return closed(outcome, out);
}

// Keeps the writer's error text in outputFailure_ for the caller.
ScanOutcome FastaStreamScanner::unwritable(const TextFileWriter& out) {
    outputFailure_ = out.Error();
    return ScanOutcome::OutputUnwritable;
}

// Only a written outcome closes the file; a failed close turns it into OutputUnwritable.
ScanOutcome FastaStreamScanner::closed(ScanOutcome outcome, TextFileWriter& out) {
    if (outcome != ScanOutcome::Written) return outcome;
    return out.Close() ? ScanOutcome::Written : unwritable(out);
}
