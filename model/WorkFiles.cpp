#include "model/WorkFiles.h"

#include <functional>

#include "model/ScratchFolder.h"
#include "model/SequenceSet.h"
#include "model/TextFileWriter.h"

namespace {
// Writes the text into a scratch folder of its own, hands the file's path to use, and removes the
// folder with the file. False when the file cannot be written or use returns false.
bool WithWorkFile(const std::string& workFolder, const std::string& text, const char* fileName, std::string& error,
                  const std::function<bool(const std::string&)>& use) {
    const ScratchFolder scratch(workFolder, "editor");
    if (!scratch.ok()) {
        error = "Error: cannot write " + workFolder + fileName + " (" + scratch.error() + ")";
        return false;
    }
    const std::string path = scratch.file(fileName);
    TextFileWriter out(path, TextFileWriter::Target::InPlace);
    out.Write(text);
    if (!out.Close()) {
        error = "Error: cannot write " + path;
        return false;
    }
    return use(path);
}
}  // namespace

bool LoadTextThroughWorkFile(const std::string& workFolder, const std::string& text, const char* fileName,
                             SequenceSet& set, std::string& error) {
    return WithWorkFile(workFolder, text, fileName, error, [&](const std::string& path) {
        if (set.LoadFasta(path)) return true;
        error = "Error: cannot read " + path;
        return false;
    });
}
