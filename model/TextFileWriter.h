#pragma once
#include <string>
#include <string_view>

// Writes a file through a large buffer and remembers whether every step succeeded, so writers can
// report an unwritable path or a full disk. The file is created or truncated when opened.
class TextFileWriter {
public:
    explicit TextFileWriter(const std::string& path);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // False once opening or any write failed; later writes are then skipped.
    bool Ok() const { return fd_ >= 0 && ok_; }

    void Write(std::string_view text);
    // The text followed by CR LF.
    void WriteLine(std::string_view text);
    // Flushes and closes; true when the whole file was written.
    bool Close();

private:
    void flush();
    void writeAll(const char* data, size_t size);

    int fd_ = -1;
    bool ok_ = true;
    std::string buffer_;
};

// One FASTA record as every writer of the program lays it out: ">" + name, CR LF, the residues on
// one line, CR LF.
void WriteFastaRecord(TextFileWriter& out, std::string_view name, std::string_view residues);
void AppendFastaRecord(std::string& out, std::string_view name, std::string_view residues);
