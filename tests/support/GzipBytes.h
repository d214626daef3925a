#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "model/runs/ProcessRunner.h"
#include "support/TempFolder.h"

// count zero bytes compressed by gzip: a small answer that inflates to any size. Made from a sparse
// file, so nothing of that size is ever written. "" when gzip could not run.
inline std::string GzippedZeros(off_t count) {
    TempFolder folder;
    const std::string zeros = folder.file("zeros");
    const int fd = ::open(zeros.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    const bool sized = ::ftruncate(fd, count) == 0;
    ::close(fd);
    if (!sized) return {};
    ProcessRequest request;
    request.program = "/bin/gzip";
    request.arguments = {"-c", "-n"};
    request.inputFile = zeros;
    request.outputFile = folder.file("zeros.gz");
    if (!RunProcess(request).succeeded()) return {};
    return ReadBytes(request.outputFile);
}
