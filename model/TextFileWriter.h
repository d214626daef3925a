#pragma once
#include <string>
#include <string_view>

// Writes a file through a large buffer and remembers whether every step succeeded, so writers can
// report an unwritable path or a full disk.
class TextFileWriter {
public:
    enum class Target {
        // The file is created or truncated when the writer opens.
        InPlace,
        // The text goes to a temporary file in the same folder that a successful Close renames to the
        // path; anything else removes it. The path thus names the old file or the whole new one, never
        // a partial file: for outputs that a failure or a cancelled run must not leave half-written.
        WholeOrNothing,
    };

    explicit TextFileWriter(const std::string& path, Target target = Target::InPlace);
    // Closes as Close does for InPlace; discards a WholeOrNothing file that was not closed.
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // False once opening or any write failed; later writes are then skipped.
    bool Ok() const { return fd_ >= 0 && ok_; }

    void Write(std::string_view text);
    // The text followed by CR LF.
    void WriteLine(std::string_view text);
    // Writes out what is buffered; true while every step so far succeeded. Files that belong together
    // are flushed first and closed after, so a full disk leaves neither in place.
    bool Flush() {
        if (Ok()) flush();
        return Ok();
    }
    // Flushes and closes (and for WholeOrNothing puts the file in place); true when the whole file
    // was written.
    bool Close();
    // Stops writing: a WholeOrNothing file is removed; an InPlace file keeps what reached it so far.
    void Discard();

private:
    void flush();
    void writeAll(const char* data, size_t size);

    std::string path_;
    std::string temporary_;  // the file being written for WholeOrNothing; "" for InPlace
    int fd_ = -1;
    bool ok_ = true;
    std::string buffer_;
};

// Creates a new, empty file beside path (same folder, hidden name derived from path's name, unique to
// this process) for writing, and returns its descriptor with its path in temporary; -1 when the
// folder does not accept it.
int CreateFileBeside(const std::string& path, std::string& temporary);

// One FASTA record as every writer of the program lays it out: ">" + name, CR LF, the residues on
// one line, CR LF.
void WriteFastaRecord(TextFileWriter& out, std::string_view name, std::string_view residues);
void AppendFastaRecord(std::string& out, std::string_view name, std::string_view residues);
