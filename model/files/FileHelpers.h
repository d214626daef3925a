#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CancelToken;

// File, path, time and sorting helpers. The separator is '/'; texts are bytes. None of them shows a
// message: missing files give empty texts or false.

// Opens a file read-only without ever waiting in open(): a FIFO opens at once (and reads as empty
// while nobody writes to it) instead of holding the thread until a writer comes. Reads then wait as
// usual. The descriptor closes on exec; -1 when the file cannot be opened. Every reader opens its
// input through this.
[[nodiscard]] int OpenForReading(const std::string& path);

// How a symbolic link under a name is judged: by the file it leads to (what a reader would open), or
// as a name an output may take (a writer puts its file in place of the link, never through it).
enum class LinkUnderName { Followed, Replaced };
// The one rule for a name that holds no regular file (a FIFO, a device such as /dev/zero, a folder),
// for inputs and outputs alike: such a name is never opened, so it cannot hold a reader or a writer.
// Judged without opening it. False for a regular file and for a path that does not exist.
bool IsIrregularFile(const std::string& path, LinkUnderName link = LinkUnderName::Followed);
// Why such a name is not read or written: the one text for it.
inline constexpr const char* NotRegularFileReason = "not a regular file";

// The size in bytes of the regular file at path (links followed); -1 for anything else or when it
// cannot be told.
[[nodiscard]] std::int64_t FileSizeOrUnknown(const std::string& path);

// The file's bytes as they are, read through a read-only handle (a write-protected input is still
// read); nothing when it cannot be opened or is no regular file (a folder).
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);

// What a reader that holds a whole file may take of it: its own rule on the file's size, and the
// memory that a byte of the file costs it once read, against which what the process can still take
// (MemoryWithinReach) is weighed.
struct ReadLimit {
    std::int64_t maxBytes = -1;  // -1: no rule of its own
    int heldPerFileByte = 2;
};

// Why a file cannot be read whole within limit, judged without opening it: "not a regular file" (a
// FIFO, a device, a folder), "<n> bytes, more than the <max> bytes this window opens", "<n> bytes,
// more than the memory free (<m> bytes)"; "" when it may be read.
[[nodiscard]] std::string ReadRefusal(const std::string& path, const ReadLimit& limit);

// A file's text, or why it could not be had.
struct [[nodiscard]] FileText {
    std::string text;
    std::string failure;  // "" when read: an empty text is then an empty file
    bool ok() const { return failure.empty(); }
};

// The whole file as text: every line (ended by LF, a CR before the LF dropped) followed by CR LF, the
// last one too. NUL and 0x1A bytes are ordinary bytes here. A failure says why: what ReadRefusal says
// (a path that names no regular file is never opened), the system's reason when it cannot be opened
// or read ("Permission denied"), "not enough memory to hold it" when an allocation fails, "cancelled"
// when cancel is set while the file is read.
FileText ReadTextFile(const std::string& path, const CancelToken* cancel = nullptr, const ReadLimit& limit = {});

// The file's FASTA records with each record's sequence on one line: header CR LF sequence CR LF
// header ... ending with the last sequence and no line end (or with the last header and CR LF when
// that record is empty). Lines are trimmed of half- and full-width blanks; lines before the first
// '>' line are skipped; "" when the file has no '>' line. A failure says why, as ReadTextFile's.
FileText ReadFastaOneLine(const std::string& path);
// The same for text already in memory (LF or CR LF line ends).
std::string FastaOneLine(std::string_view bytes);

// Whether two files hold the same bytes, read side by side in blocks, so memory stays small whatever
// their size; files of different sizes are told apart without a read. A file that cannot be read
// counts as empty, and a path that names no regular file is not opened. False when a read fails or
// cancel is set meanwhile.
[[nodiscard]] bool SameFileBytes(const std::string& a, const std::string& b, const CancelToken* cancel = nullptr);

// Calls line(text) for every line of the file, read-only: a line ends at LF, a CR before the LF is
// dropped, a last line without LF counts when it is not empty. With endAtNulOr1A a NUL or 0x1A byte
// ends the text, as in the FASTA reader. False when the file cannot be opened or is no regular file.
[[nodiscard]] bool ForEachFileLine(const std::string& path, const std::function<void(std::string_view)>& line,
                                   bool endAtNulOr1A = false);

// Reads a file of any size in constant memory: calls line(text) for every line whose first byte is
// `first` (a line as ForEachFileLine gives it: ended by LF, a CR before the LF dropped), while the
// other lines stream by without being kept. line returns false to stop the reading; stop, when given,
// is asked between reads, so a file of few such lines can be stopped too. False when the file cannot
// be opened, is no regular file or a read fails.
[[nodiscard]] bool ForEachLineStartingWith(const std::string& path, char first,
                                           const std::function<bool(std::string_view)>& line,
                                           const std::function<bool()>& stop = {});

// Removes one trailing '/' from the caller's variable, then tells whether the path names an existing
// folder. "/" stays the root folder.
bool IsFolder(std::string& path);

// Removes one trailing '/' in place, when there is one.
void StripTrailingBackslash(std::string& path);
// Extension of the file name including its dot (".fasta"); "" when the last segment has no '.'.
std::string FileExtension(const std::string& path);
// The file name up to its last '.', preceded by the folder part (up to and including the last '/')
// when keepFolder is true.
std::string PathWithoutExtension(const std::string& path, bool keepFolder = true);

// True when the extension of the path's file name (from its last '.') contains ".fa", case-sensitive:
// .fasta, .fa and .faa are FASTA names; .FASTA and .fas.txt are not.
bool HasFastaExtension(const std::string& path);

// Text after the last '/'; the whole path when it has none.
std::string FileNameOfPath(const std::string& path);
// Text before the last '/'; "" when there is none.
std::string FolderOfPath(const std::string& path);

// Local date and time as YYYY-MM-DD-hh-mm-ss for kind 1, YYYY-MM-DD for any other kind.
std::string TimestampText(int kind = 1);
// The same for a given broken-down local time.
std::string TimestampText(const std::tm& local, int kind = 1);

// Byte comparison of two texts; with caseSensitive false ASCII letters are folded to lower case.
// Negative, zero or positive as a is smaller, equal or greater.
int CompareText(const std::string& a, const std::string& b, bool caseSensitive = false);

// Sorts in place: order 0 ascending, 1 descending, any other order leaves the array as it is. The
// sort is stable: texts that compare equal (a.fas and A.fas with case ignored) keep their order.
void SortTextArray(std::vector<std::string>& texts, int order = 0, bool caseSensitive = false);
