#pragma once
#include <string>

// A folder of one run's own under the work folder ("<work folder>/.corvidane-<pid>-<prefix>-XXXXXX"),
// made when the object is made and removed, with whatever the run or an external program left in it,
// when the object goes. Overlapping runs, of this process or another on the same work folder, never
// share a file, and nothing of a run outlives it: a folder whose process was killed is removed by the
// next one made there (RemoveDeadLeftovers).
class ScratchFolder {
public:
    // An empty work folder means the system's temporary folder.
    ScratchFolder(const std::string& workFolder, const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }    // absolute; "" when it could not be made
    const std::string& error() const { return error_; }  // why it could not be made
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string error_;
};
