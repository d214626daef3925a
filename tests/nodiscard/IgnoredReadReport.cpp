// Must not build: a run that drops what ReportRead says (whether the reading worked) would go on with
// a file that could not be read. NodiscardResults.AnIgnoredReadReportDoesNotBuild expects it refused.
#include "model/runs/RunReporter.h"

void GoesOnWhateverTheReadingGave(const ReadResult& read, RunReporter& reporter) {
    ReportRead("in.fasta", read, reporter);
}
