// Reading and writing whole sets: the FASTA reading rule, the FASTA and PAML writers.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "model/basics/CancelToken.h"
#include "model/files/FastaHeaderLine.h"
#include "model/files/FileHelpers.h"
#include "model/files/InputRead.h"
#include "model/basics/HugePages.h"
#include "model/sequences/ResidueStore.h"
#include "model/sequences/SequenceSet.h"
#include "model/basics/TextCleaning.h"
#include "model/files/TextFileWriter.h"

namespace {

// Reads take at most this much; a smaller file gets a buffer of its own size (at least
// kSmallestRead), so reading a thousand small gene files allocates and touches kilobytes, not
// megabytes, per file.
constexpr size_t kReadSize = 8 << 20;
constexpr size_t kSmallestRead = 64 << 10;
// A line start shorter than this is carried into the next read, so a line's first bytes are always
// seen together; longer lines are read piece by piece.
constexpr size_t kCarryLimit = 64 << 10;

// Where the next line that starts with '>' begins, for sizing a record's residues before they are
// read: a guess that is exact for ordinary files and only costs a reallocation when wrong.
const char* nextHeaderGuess(const char* p, const char* end) {
    while (p < end) {
        const auto* mark = static_cast<const char*>(std::memchr(p, '>', static_cast<size_t>(end - p)));
        if (!mark) return end;
        if (mark[-1] == '\n') return mark;
        p = mark + 1;
    }
    return end;
}

using RecordSink = std::function<bool(SequenceRecord&&)>;
using SpanSink = std::function<bool(SequenceRecord&&, FastaRecordSpan)>;

// Parses the bytes of a FASTA file line by line into records, as they arrive, and hands each record
// on as soon as its last line is read. The buffers of a record that the receiver leaves in place
// come back for the next record.
class FastaParser {
public:
    FastaParser(const RecordSink& onRecord, const ProgressText& progress) : onRecord_(onRecord), progress_(progress) {}

    // Bytes of the file that follow the bytes of the next Parse call (a bound for sizing residues).
    void SetUnreadBytes(size_t unread) { unread_ = unread; }
    // Where in the file the bytes of the next Parse call begin, for the spans of the records.
    void SetBaseOffset(size_t offset) { base_ = offset; }
    // Records go here, with their spans, instead of to the record sink.
    void SetSpanSink(const SpanSink* sink) { spanSink_ = sink; }
    // Records are handed on with their names only, their residues passed over (for counting).
    void SetNamesOnly() { namesOnly_ = true; }

    // Whether the receiver of the records asked to stop; Parse then does nothing more.
    bool Stopped() const { return stopped_; }

    // Parses [begin, end) and returns how many bytes were used; the rest, the short start of a line
    // that the next read completes, must be passed again. With final, everything is used.
    size_t Parse(const char* begin, const char* end, bool final) {
        const char* p = begin;
        while (p < end && !stopped_) {
            const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* lineEnd = newline ? newline : end;
            if (line_ == Line::Start) {
                if (!newline && !final && static_cast<size_t>(end - p) < kCarryLimit) break;
                lineStart_ = base_ + static_cast<size_t>(p - begin);
                // Blanks and CRs at the start of a line decide nothing (IsFastaHeaderLine): a line
                // "CR >name" of a file with LF CR line ends is a header.
                const char* first = p + LineStartBlanks(std::string_view(p, static_cast<size_t>(lineEnd - p)));
                if (first < lineEnd && *first == '>') {
                    line_ = Line::Header;
                    header_.assign(first, lineEnd);
                } else if (first == lineEnd && !newline && !final) {
                    // A very long run of leading blanks: keep looking for the line's first letter.
                } else {
                    line_ = Line::Residues;
                    appendResidues(first, lineEnd, end);
                }
            } else if (line_ == Line::Header) {
                header_.append(p, lineEnd);
            } else {
                appendResidues(p, lineEnd, end);
            }
            if (newline) {
                endLine();
                p = newline + 1;
                if (line_ == Line::Start && inRecord_ && residues_.empty()) reserveResidues(p, end);
            } else {
                p = end;
            }
        }
        if (final && !stopped_) {
            if (line_ != Line::Start) endLine();
            spanEnd_ = base_ + static_cast<size_t>(end - begin);
            if (!stopped_) finishRecord();
        }
        return static_cast<size_t>(p - begin);
    }

private:
    enum class Line { Start, Header, Residues };

    void endLine() {
        if (line_ == Line::Header) {
            // A CR that ends the line belongs to the line end, not to the name.
            if (!header_.empty() && header_.back() == '\r') header_.pop_back();
            spanEnd_ = lineStart_;  // the record before ends where this header line begins
            finishRecord();
            if (!stopped_) startRecord();
        }
        line_ = Line::Start;
    }

    void startRecord() {
        record_.name.Set(header_);
        inRecord_ = true;
        recordBegin_ = lineStart_;
        if (progress_) progress_("reading " + record_.name.Part(1));
    }

    void appendResidues(const char* from, const char* to, const char* bufferEnd) {
        // Text before the first header belongs to no record.
        // A CR is cleaned away wherever it stands; one ending the piece (a CR LF line end) is left out
        // here already, so the residues of such a file need no cleaning pass that moves bytes.
        if (to > from && to[-1] == '\r') --to;
        if (!inRecord_ || from == to || namesOnly_) return;
        const size_t needed = residues_.size() + static_cast<size_t>(to - from);
        if (needed > residues_.capacity()) grow(needed, static_cast<size_t>(bufferEnd - to) + unread_);
        residues_.append(from, to);
    }

    // Sizes the next record's residues by the distance to the next header seen in this buffer, so
    // that a record read whole from the buffer is stored without another copy. The buffer only
    // ever grows.
    void reserveResidues(const char* from, const char* bufferEnd) {
        if (namesOnly_) return;
        const auto guess = static_cast<size_t>(nextHeaderGuess(from, bufferEnd) - from);
        if (guess > residues_.capacity()) {
            residues_ = std::string();
            resize(guess);
        }
    }

    // Grows the residues at least twofold, but never beyond what the rest of the file could add, so
    // one huge record does not end with up to twice its size allocated.
    void grow(size_t needed, size_t restOfFile) {
        size_t target = std::max(needed, residues_.capacity() * 2);
        if (restOfFile < target - needed) target = needed + restOfFile;
        resize(target);
    }

    // A fresh string reserves exactly the capacity asked for (growing one in place may round up).
    void resize(size_t capacity) {
        std::string fresh;
        fresh.reserve(capacity);
        AdviseHugePages(fresh.data(), capacity);
        fresh.append(residues_);
        residues_.swap(fresh);
    }

    // Hands the record read so far on, if there is one.
    void finishRecord() {
        if (!inRecord_) {
            residues_.clear();
            return;
        }
        inRecord_ = false;
        CleanResidueText(residues_);
        // Residues never begin with '>', or written out they would read back as a header. Only the
        // bytes of a broken multi-byte blank that cleaning removed can stand before such a letter.
        if (!residues_.empty() && residues_.front() == '>') residues_.erase(0, residues_.find_first_not_of('>'));
        record_.sequence.SetCleanResidues(std::move(residues_));
        stopped_ = spanSink_ ? !(*spanSink_)(std::move(record_), FastaRecordSpan{recordBegin_, spanEnd_})
                             : !onRecord_(std::move(record_));
        residues_ = record_.sequence.TakeResidues();  // empty when the receiver took the record
        residues_.clear();
    }

    const RecordSink& onRecord_;
    const ProgressText& progress_;
    Line line_ = Line::Start;
    bool inRecord_ = false;  // a header was read and its record is not handed on yet
    bool stopped_ = false;
    SequenceRecord record_;
    std::string header_;
    std::string residues_;
    size_t unread_ = std::numeric_limits<size_t>::max() / 4;
    const SpanSink* spanSink_ = nullptr;
    bool namesOnly_ = false;
    size_t base_ = 0;         // file offset of the bytes of the Parse call in hand
    size_t lineStart_ = 0;    // file offset of the line in hand
    size_t recordBegin_ = 0;  // file offset of the header line of the record in hand
    size_t spanEnd_ = 0;      // where the record being handed on ends
};

// Position of the first NUL or 0x1A byte, which ends the readable part of a file; end when none.
char* endOfText(char* begin, char* end) {
    const auto size = static_cast<size_t>(end - begin);
    char* stop = static_cast<char*>(std::memchr(begin, '\0', size));
    char* eof = static_cast<char*>(std::memchr(begin, '\x1A', size));
    if (!stop || (eof && eof < stop)) stop = eof;
    return stop ? stop : end;
}

// The buffer a file is read through. Not zero-filled: only the bytes read are ever looked at. A small
// one is the thread's own, kept for its next file: a batch over thousands of gene files then reads
// into the same memory again instead of fresh pages (a page fault each) file after file.
class ReadBuffer {
public:
    explicit ReadBuffer(size_t size) {
        if (size <= kKeptSize && !keptInUse_) {
            if (!kept_) kept_ = std::make_unique_for_overwrite<char[]>(kKeptSize);
            keptInUse_ = true;
            data_ = kept_.get();
        } else {
            own_ = std::make_unique_for_overwrite<char[]>(size);  // a larger file, or a read inside a read
            data_ = own_.get();
        }
    }
    ~ReadBuffer() {
        if (!own_) keptInUse_ = false;
    }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    char* get() const { return data_; }

private:
    static constexpr size_t kKeptSize = (1 << 20) + kCarryLimit;
    static thread_local std::unique_ptr<char[]> kept_;
    static thread_local bool keptInUse_;
    std::unique_ptr<char[]> own_;
    char* data_ = nullptr;
};
thread_local std::unique_ptr<char[]> ReadBuffer::kept_;
thread_local bool ReadBuffer::keptInUse_ = false;

// A cancel token as a stop question; none when there is no token.
std::function<bool()> Stop(const CancelToken* cancel) {
    if (!cancel) return {};
    return [cancel] { return cancel->cancelled(); };
}

// Where a NUL or 0x1A byte at `stop` ends the text of a file of `size` bytes (-1: unknown) whose bytes
// [stop, blockEnd) are in hand and end at file offset `blockEndOffset`: true when more than such bytes
// follow, so that the text lost something (a DOS end-of-file mark, or NUL padding, at the very end
// loses nothing).
bool TextCutShort(const char* stop, const char* blockEnd, std::int64_t blockEndOffset, std::int64_t size) {
    for (const char* p = stop; p < blockEnd; ++p)
        if (*p != '\0' && *p != '\x1A') return true;
    return size < 0 || size > blockEndOffset;
}

// Follows the text's first bytes for line ends: CR-only line ends are a CR followed by more text
// before any LF.
class CrOnlyWatch {
public:
    void Feed(const char* begin, const char* end) {
        if (decided_ || begin == end) return;
        const auto size = static_cast<size_t>(end - begin);
        if (std::memchr(begin, '\n', size)) {
            decided_ = true;
            crOnly_ = false;
            return;
        }
        const char* p = begin;
        if (!sawCr_) {
            p = static_cast<const char*>(std::memchr(begin, '\r', size));
            if (!p) return;
            sawCr_ = true;
        }
        // Still undecided: an LF later makes it an ordinary file.
        for (; p < end && !crOnly_; ++p) crOnly_ = *p != '\r';
    }
    bool CrOnly() const { return crOnly_; }

private:
    bool decided_ = false;
    bool sawCr_ = false;
    bool crOnly_ = false;
};

// Feeds the readable bytes of a file to the parser until its end, its first NUL or 0x1A byte, a
// read error, a stop (asked before each read) or the parser's receiver stops. opened tells whether the
// file could be opened. The result says why the reading failed (it could not be opened, a read
// failed, it was stopped, or the file changed while it was read) and where a NUL or 0x1A byte cut
// the text short.
ReadResult parseFastaFile(const std::string& path, FastaParser& parser, bool& opened,
                          const std::function<bool()>& stop) {
    using Fault = ReadResult::Fault;
    ReadResult result;
    opened = false;
    const int fd = OpenForReading(path);
    if (fd < 0) return {Fault::Unreadable};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return {Fault::Unreadable};
    }
    opened = true;
    const bool knownSize = S_ISREG(info.st_mode);
    const FileStamp stamp = StampOfOpenFile(fd);
    if (knownSize) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        result.fileSize = static_cast<std::int64_t>(info.st_size);
    }

    // A pipe hands over at most its own capacity (64 kB) per read: a larger buffer would sit unused.
    const size_t readSize =
        knownSize ? std::clamp(static_cast<size_t>(info.st_size) + 1, kSmallestRead, kReadSize) : kSmallestRead;
    ReadBuffer buffer(readSize + kCarryLimit);
    CrOnlyWatch lineEnds;
    size_t held = 0;        // bytes in the buffer not yet parsed
    size_t fileOffset = 0;  // bytes of the file read so far
    bool atFileStart = true;
    for (bool final = false; !final && !parser.Stopped();) {
        if (stop && stop()) {
            result.fault = Fault::Stopped;
            break;
        }
        const ssize_t read = ReadInputBlock(fd, buffer.get() + held, readSize);
        if (read < 0) result.fault = Fault::Unreadable;
        const size_t got = read < 0 ? 0 : static_cast<size_t>(read);
        fileOffset += got;
        char* fresh = buffer.get() + held;
        char* end = endOfText(fresh, fresh + got);
        final = got == 0 || end != fresh + got;
        lineEnds.Feed(fresh, end);
        if (end != fresh + got &&
            TextCutShort(end, fresh + got, static_cast<std::int64_t>(fileOffset), result.fileSize)) {
            result.textEndsAt = static_cast<std::int64_t>(fileOffset - got) + (end - fresh);
            result.textEndByte = *end;
        }
        held += static_cast<size_t>(end - fresh);

        char* begin = buffer.get();
        if (atFileStart && (held >= kByteOrderMark.size() || final)) {
            atFileStart = false;
            if (std::string_view(begin, held).starts_with(kByteOrderMark)) {
                begin += kByteOrderMark.size();
                held -= kByteOrderMark.size();
            }
        } else if (atFileStart) {
            continue;  // a pipe gave fewer bytes than a byte-order mark; read on
        }
        if (knownSize)
            parser.SetUnreadBytes(
                static_cast<size_t>(info.st_size) > fileOffset ? static_cast<size_t>(info.st_size) - fileOffset : 0);
        // The bytes held end where the kept part of this read ends.
        parser.SetBaseOffset(fileOffset - got + static_cast<size_t>(end - fresh) - held);
        const size_t used = parser.Parse(begin, begin + held, final);
        held -= used;
        std::memmove(buffer.get(), begin + used, held);
    }
    result.crOnlyLineEnds = lineEnds.CrOnly();
    if (result.fault == Fault::None && ChangedSince(fd, stamp)) result.fault = Fault::Changed;
    ::close(fd);
    return result;
}

}  // namespace

ReadResult ReadFastaRecords(const std::string& path, const std::function<bool(SequenceRecord&&)>& onRecord,
                            const CancelToken* cancel) {
    const ProgressText noProgress;
    FastaParser parser(onRecord, noProgress);
    bool opened = false;
    return parseFastaFile(path, parser, opened, Stop(cancel));
}

namespace {
// Both span readers: the records with where each lies, with their residues or passed over.
ReadResult ReadSpans(const std::string& path, const std::function<bool(SequenceRecord&&, FastaRecordSpan)>& onRecord,
                     const CancelToken* cancel, bool namesOnly) {
    const RecordSink unused;
    const ProgressText noProgress;
    FastaParser parser(unused, noProgress);
    parser.SetSpanSink(&onRecord);
    if (namesOnly) parser.SetNamesOnly();
    bool opened = false;
    return parseFastaFile(path, parser, opened, Stop(cancel));
}
}  // namespace

ReadResult ReadFastaRecordSpans(const std::string& path,
                                const std::function<bool(SequenceRecord&&, FastaRecordSpan)>& onRecord,
                                const CancelToken* cancel) {
    return ReadSpans(path, onRecord, cancel, false);
}

ReadResult ReadFastaNameSpans(const std::string& path,
                              const std::function<bool(SequenceRecord&&, FastaRecordSpan)>& onRecord,
                              const CancelToken* cancel) {
    return ReadSpans(path, onRecord, cancel, true);
}

std::optional<size_t> CountFastaRecords(const std::string& path, const std::function<bool()>& stop) {
    size_t count = 0;
    bool stopped = false;
    const RecordSink counter = [&](SequenceRecord&&) {
        ++count;
        stopped = stop && stop();
        return !stopped;
    };
    const ProgressText noProgress;
    FastaParser parser(counter, noProgress);
    parser.SetNamesOnly();
    bool opened = false;
    // The count only sizes a progress bar: a file that changes meanwhile is the reading's to report.
    const ReadResult read = parseFastaFile(path, parser, opened, stop);
    if ((!read && read.fault != ReadResult::Fault::Changed) || stopped) return std::nullopt;
    return count;
}

struct FastaRecordReader::State {
    int fd = -1;
    FileStamp stamp;
    std::string text;
    SequenceRecord* into = nullptr;
    bool found = false;
    RecordSink sink = [this](SequenceRecord&& record) {
        if (found) return false;
        found = true;
        std::swap(*into, record);  // the caller's old buffers go back to the parser
        return true;
    };
    ProgressText noProgress;
    FastaParser parser{sink, noProgress};
};

FastaRecordReader::FastaRecordReader(const std::string& path) : state_(std::make_unique<State>()) {
    state_->fd = OpenForReading(path);
    if (state_->fd >= 0) state_->stamp = StampOfOpenFile(state_->fd);
}

FastaRecordReader::~FastaRecordReader() {
    if (state_->fd >= 0) ::close(state_->fd);
}

bool FastaRecordReader::Ok() const { return state_->fd >= 0; }

FileStamp FastaRecordReader::Stamp() const { return state_->stamp; }

bool FastaRecordReader::Changed() const { return state_->fd >= 0 && ChangedSince(state_->fd, state_->stamp); }

bool FastaRecordReader::Read(FastaRecordSpan span, SequenceRecord& record) {
    State& state = *state_;
    if (state.fd < 0 || span.end < span.begin) return false;
    const size_t size = static_cast<size_t>(span.end - span.begin);
    if (state.text.capacity() < size || state.text.capacity() > 4 * std::max<size_t>(size, 1 << 20))
        std::string().swap(state.text);  // one long contig leaves no gigabyte behind it
    state.text.resize(size);
    for (size_t done = 0; done < size;) {
        const ssize_t got =
            ::pread(state.fd, state.text.data() + done, size - done, static_cast<off_t>(span.begin + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;  // an error, or the file became shorter
        done += static_cast<size_t>(got);
    }
    state.into = &record;
    state.found = false;
    state.parser.SetUnreadBytes(0);
    state.parser.Parse(state.text.data(), state.text.data() + size, true);
    return state.found;
}

namespace {
// Fills records with what feed(parser) parses. The residues go into large blocks of the set's own,
// the first one sized by sizeBound (the bytes read, which bound them); the parser's buffer is handed
// back for the next record.
template <class Feed>
void LoadRecords(std::vector<SequenceRecord>& records, size_t sizeBound, const ProgressText& progress, Feed&& feed) {
    records.clear();
    ResidueStore store(sizeBound);
    const RecordSink keep = [&](SequenceRecord&& record) {
        std::string residues = record.sequence.TakeResidues();
        records.push_back({std::move(record.name), Sequence(store.Store(residues))});
        record.sequence.SetCleanResidues(std::move(residues));
        return true;
    };
    FastaParser parser(keep, progress);
    feed(parser);
}
}  // namespace

ReadResult SequenceSet::LoadFasta(const std::string& path, const ProgressText& progress, const CancelToken* cancel) {
    struct stat info {};
    const bool regular = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    bool opened = false;
    ReadResult read;
    LoadRecords(records_, regular ? static_cast<size_t>(info.st_size) : 0, progress,
                [&](FastaParser& parser) { read = parseFastaFile(path, parser, opened, Stop(cancel)); });
    if (!opened) return read;
    sourcePath_ = path;
    if (progress) progress("read fasta file finished");
    return read;
}

void SequenceSet::LoadFastaText(std::string_view text) {
    // As a file of these bytes is read: the text ends at its first NUL or 0x1A byte, and a byte-order
    // mark that then starts it is skipped.
    text = text.substr(0, std::min(text.find('\0'), text.find('\x1A')));
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    LoadRecords(records_, text.size(), {}, [&](FastaParser& parser) {
        parser.SetUnreadBytes(0);
        parser.Parse(text.data(), text.data() + text.size(), true);
    });
}

Outcome SequenceSet::SaveFasta(const std::string& path, int namePart) const {
    TextFileWriter out(path);
    for (const SequenceRecord& record : records_)
        WriteFastaRecord(out, record.name.PartView(namePart), record.sequence.Residues());
    return out.Close() ? Outcome::Done() : Outcome::Failed(out.Error());
}

Outcome SequenceSet::SavePaml(const std::string& path, int namePart) const {
    TextFileWriter out(path);
    const long long columns = records_.empty() ? 0 : records_.front().sequence.Length();
    out.WriteLine(std::to_string(records_.size()) + "\t" + std::to_string(columns));
    for (const SequenceRecord& record : records_) {
        out.WriteLine(record.name.PartView(namePart));
        out.WriteLine(record.sequence.Residues());
    }
    return out.Close() ? Outcome::Done() : Outcome::Failed(out.Error());
}

std::string SequenceSet::ToFastaText() const {
    size_t size = 0;
    for (const SequenceRecord& record : records_)
        size += record.name.Text().size() + record.sequence.Residues().size() + 5;
    std::string text;
    text.reserve(size);
    for (const SequenceRecord& record : records_)
        AppendFastaRecord(text, record.name.Text(), record.sequence.Residues());
    return text;
}

std::string SequenceSet::NamesText() const {
    std::string text;
    for (const SequenceRecord& record : records_) {
        text += record.name.Text();
        text += "\r\n";
    }
    return text;
}

std::optional<std::string> RecordNamesText(const std::string& path, const CancelToken* cancel) {
    std::string names;
    const bool read = ReadFastaRecords(
        path,
        [&](SequenceRecord&& record) {
            names += record.name.Text();
            names += "\r\n";
            return !(cancel && cancel->cancelled());
        },
        cancel);
    if (!read) return std::nullopt;
    return names;
}
