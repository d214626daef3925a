// Must not build: a window that drops whether its job started would wait for an ending that never
// comes. NodiscardResults.AnIgnoredJobStartDoesNotBuild expects it refused.
#include "ui/BackgroundJob.h"

void StartsWithoutLooking(BackgroundJob& job) {
    job.start([](RunReporter&) {});
}
