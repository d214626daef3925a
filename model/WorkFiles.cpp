#include "model/WorkFiles.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "model/FileHelpers.h"
#include "model/SequenceSet.h"
#include "model/TextFileWriter.h"

namespace {
// Writes the text into a new private folder under the work folder, hands its path to use, and
// removes the folder.
bool WithWorkFile(const std::string& workFolder, const std::string& text, const char* fileName, std::string& error,
                  const std::function<void(const std::string&)>& use) {
    std::string pattern = workFolder + "editor-XXXXXX";
    const bool made = ::mkdtemp(pattern.data()) != nullptr;
    const std::string path = (made ? pattern : workFolder + "editor") + "/" + fileName;
    bool written = false;
    if (made) {
        TextFileWriter out(path, TextFileWriter::Target::InPlace);
        out.Write(text);
        written = out.Close();
    }
    if (written) use(path);
    std::error_code ignored;
    if (made) std::filesystem::remove_all(pattern, ignored);
    if (!written) error = "Error: cannot write " + path;
    return written;
}
}  // namespace

bool LoadTextThroughWorkFile(const std::string& workFolder, const std::string& text, const char* fileName,
                             SequenceSet& set, std::string& error) {
    return WithWorkFile(workFolder, text, fileName, error, [&](const std::string& path) { set.LoadFasta(path); });
}

bool FastaOneLineThroughWorkFile(const std::string& workFolder, const std::string& text, const char* fileName,
                                 std::string& oneLine, std::string& error) {
    return WithWorkFile(workFolder, text, fileName, error,
                        [&](const std::string& path) { oneLine = ReadFastaOneLine(path); });
}
