#pragma once
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "model/files/InputRead.h"

// Writes a file through a large buffer and remembers whether every step succeeded, so writers can
// report an unwritable path or a full disk.
class TextFileWriter {
public:
    enum class Target {
        // The default for every output. The text goes to a temporary file in the same folder; a
        // successful Close flushes it to the disk and renames it to the path, anything else removes
        // it. The path thus names the old file or the whole new one, never a partial file. A replaced
        // file's permissions (and owner, where allowed) carry over. A symbolic link under the name is
        // replaced by the file, never written through: an output never lands where a link points (on
        // an input, or on another's file in a shared folder). A name that holds no regular file (a
        // FIFO, a device, a folder) is refused: nothing is opened, and Error() says why.
        WholeOrNothing,
        // As WholeOrNothing, but a symbolic link under the name stays a link and its final target is
        // replaced: for a file the user opened and saves again, or a settings file kept elsewhere.
        WholeOrNothingThroughLink,
        // The file is created or truncated when the writer opens: for scratch files that only the
        // writer's own run reads back, inside a private folder. A name that holds no regular file is
        // refused as above.
        InPlace,
    };

    explicit TextFileWriter(const std::string& path, Target target = Target::WholeOrNothing);
    // Closes as Close does for InPlace; discards a WholeOrNothing file that was not closed.
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // False once opening or any write failed; later writes are then skipped.
    bool Ok() const { return fd_ >= 0 && ok_; }
    // Why the writer failed, "" while it has not: NotRegularFileReason for a name it refuses, else
    // the system's words ("No space left on device", "Read-only file system", "Permission denied",
    // "Disk quota exceeded"), after the step that failed where those alone would not tell ("cannot
    // keep the old file: Operation not permitted"). It reads after the output's path, as
    // RunReporter::outputFailed lays it out.
    const std::string& Error() const { return error_; }

    void Write(std::string_view text);
    // The text followed by CR LF.
    void WriteLine(std::string_view text);
    // Flushes and closes (and for WholeOrNothing puts the file in place); true when the whole file
    // was written.
    [[nodiscard]] bool Close();
    // Stops writing: a WholeOrNothing file is removed; an InPlace file keeps what reached it so far.
    void Discard();

    // Bytes written so far, the buffered ones included: a position TruncateTo can go back to.
    unsigned long long Size() const { return written_ + buffer_.size(); }
    // Takes back everything written after position (a record written before it was known to belong
    // in the file). A file that cannot be cut (a pipe) fails the writer.
    void TruncateTo(unsigned long long position);

    // The slow first half of closing a WholeOrNothing file: writes out, syncs and closes the
    // temporary file without giving it its name; a later Close only renames it. May run on another
    // thread than the one that then calls Close (not at the same time). True when all went well.
    // For an InPlace file it only writes out what is buffered.
    [[nodiscard]] bool Sync();

    // Writes out what is buffered and starts the file on its way to the disk, without waiting: for a
    // writer whose text is complete and that waits for SyncTogether. False when a write failed.
    [[nodiscard]] bool WriteOut();

    // Sync for many WholeOrNothing writers at once, so that a batch of small outputs waits for the
    // disk once per group instead of once per file: every file is written out, then one sync per file
    // system makes the group's data durable together (where that file system's sync is known to
    // cover its files; elsewhere each file is synced). Each writer is then as after its own Sync:
    // Close only gives it its name. A writer whose writes failed fails alone; a failed sync of a file
    // system fails the writers of the group on it, never another file.
    static void SyncTogether(std::span<TextFileWriter* const> writers);

    // Closes WholeOrNothing writers whose files belong together (a FASTA file and its name table):
    // every file is written whole and flushed first (or was, by Sync or SyncTogether), then they are
    // put in place in the order given; when one cannot be, the files already placed get their old
    // content back. True when all are in place; on false every path is as it was.
    [[nodiscard]] static bool CloseTogether(std::initializer_list<TextFileWriter*> writers);
    [[nodiscard]] static bool CloseTogether(std::span<TextFileWriter* const> writers);
    // Why writers closed together failed: the first Error() among them that is not empty.
    static std::string ErrorOf(std::initializer_list<TextFileWriter*> writers);
    static std::string ErrorOf(std::span<TextFileWriter* const> writers);

private:
    // Refuses a name that holds no regular file (IsIrregularFile, a link as a name to replace); false
    // (and error_ set) when it did.
    bool accepts(const std::string& path);
    // Fails the writer with errno's words, after step when given.
    void fail(const char* step = nullptr);
    void flush();
    void writeAll(const char* data, size_t size);
    // For a large WholeOrNothing file: starts writing what came since the last step to the disk, and
    // drops the step before it (written by then) from the page cache.
    void streamToDisk();
    // Flushes, syncs and closes the temporary file without placing it; false when any step failed.
    [[nodiscard]] bool finish();

    std::string path_;       // where the file goes (for WholeOrNothingThroughLink a link's target)
    std::string temporary_;  // the file being written for WholeOrNothing; "" for InPlace
    std::string error_;
    int fd_ = -1;
    unsigned long long opened_ = 0;  // when fd_ was opened, in the order of this process's writers
    bool ok_ = true;
    bool synced_ = false;      // Sync ran: the temporary file is complete and closed
    bool writtenOut_ = false;  // WriteOut ran
    bool keepMode_ = false;    // the file replaced had these permissions and owner
    unsigned mode_ = 0;
    unsigned owner_ = 0;
    unsigned group_ = 0;
    std::string buffer_;
    // Bytes of the file written, sent on to the disk, and dropped from the page cache.
    unsigned long long written_ = 0;
    unsigned long long sent_ = 0;
    unsigned long long dropped_ = 0;
};

// Creates a new, empty file beside path (same folder, a short hidden name unique to this process, so a
// path whose name is as long as names may be still gets one) for writing, and returns its descriptor
// with its path in temporary; -1 (errno saying why) when the folder does not accept it. The file is a
// leftover (Leftovers.h) whose lock is held while the descriptor, or a copy of it, is open.
[[nodiscard]] int CreateFileBeside(const std::string& path, std::string& temporary);

// Appends the bytes of the regular file at path to out, in blocks; stop, when given, is asked before
// each block. False when the file cannot be opened or is no regular file, a read fails, stop
// answered true, or the file changed (size or modification time) while it was read.
[[nodiscard]] ReadResult AppendFile(const std::string& path, TextFileWriter& out,
                                    const std::function<bool()>& stop = {});

// One FASTA record as every writer of the program lays it out: the header line of the name, CR LF,
// the residue line, CR LF. What it writes reads back as the same record (a name as its header line
// reads).
void WriteFastaRecord(TextFileWriter& out, std::string_view name, std::string_view residues);
void AppendFastaRecord(std::string& out, std::string_view name, std::string_view residues);

// The header line for a name, without its line end: ">" + name, with every CR and LF turned into a
// blank so the name stays on its line.
std::string HeaderLine(std::string_view name);

// A record's residues (as a Sequence keeps them: no line break) as one line of a FASTA file. A line
// whose first letter after blanks and CRs is '>' would read back as a header, so such letters are
// left out; residues read from a file never begin with one.
std::string_view FastaResidueLine(std::string_view residues);
