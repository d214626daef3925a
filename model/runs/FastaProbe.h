#pragma once
#include <string>

class CancelToken;
class RunReporter;

// What a file holds by a FASTA reading rule. Plain text, binary data and empty files hold no record.
enum class FastaContent { Unreadable, NoRecord, Records };

enum class FastaRule {
    // The program's reader (ReadFastaRecords): a record starts at a line whose first byte other than
    // blanks and CRs is '>', after an optional byte-order mark; a NUL or 0x1A byte ends the text.
    Reader,
    // The stream scanner's (FastaStreamScanner): any line holding '>' starts a record; a NUL or 0x1A
    // byte ends the text.
    Scanner,
};

// Reads up to the first header line only (the whole file when there is none), in constant memory. A
// set cancel token, asked between reads, ends the reading: Unreadable then, as nothing is known.
[[nodiscard]] FastaContent ProbeFasta(const std::string& path, FastaRule rule = FastaRule::Reader,
                                      const CancelToken* cancel = nullptr);

// A run's one log line for a ticked file that holds no FASTA record (FileFailedLine with
// NoFastaRecordReason); the run then goes on with the file as it always does. Nothing for a file that
// holds records or that cannot be read (the run reports that itself), or when the run is cancelled
// while the file is probed. True when the line was logged.
bool ReportIfNoFastaRecord(const std::string& path, RunReporter& reporter, FastaRule rule = FastaRule::Reader);
