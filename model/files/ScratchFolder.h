#pragma once
#include <string>

// Where the user changes the work folder: said after every failure in it, so that a full or
// read-only work folder is not mistaken for a fault of the input or of a program.
inline constexpr const char* WorkFolderNote = " (the work folder can be changed in Setting > Temporary directory)";
// A writer's Error() for a file of the work folder, with WorkFolderNote after it; a name refused as no
// regular file stays as it is (another folder would not change that).
std::string InWorkFolder(const std::string& why);

// Why the folder cannot take a new file now, in the system's words ("No space left on device",
// "Read-only file system", "Permission denied", "Disk quota exceeded"); "" when it can. Found by
// writing a small file there and removing it: for a failure whose own error was not seen (an
// external program that wrote nothing, or too little, in the folder).
std::string FolderWriteTrouble(const std::string& folder);

// A folder of one run's own under the work folder ("<work folder>/.corvidane-<pid>-<prefix>-XXXXXX"),
// made when the object is made and removed, with whatever the run or an external program left in it,
// when the object goes. Overlapping runs, of this process or another on the same work folder, never
// share a file, and nothing of a run outlives it: the object holds the folder's lock while it lives,
// and a folder whose process was killed (its lock gone with it) is removed by the next look at the
// work folder (RemoveDeadLeftovers).
class ScratchFolder {
public:
    // An empty work folder means the system's temporary folder.
    ScratchFolder(const std::string& workFolder, const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }  // absolute; "" when it could not be made
    // Why it could not be made, with the place: "cannot make a folder in the work folder <folder>:
    // <the system's words>" and WorkFolderNote.
    const std::string& error() const { return error_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Why the work folder cannot take what a program writes into this folder now, with the place and
    // where to change it ("the work folder <folder> cannot take a file: No space left on device" and
    // WorkFolderNote); "" when it can (FolderWriteTrouble).
    std::string trouble() const;

private:
    std::string base_;  // the work folder, absolute
    bool chosen_;       // the user's work folder, not the system's temporary folder
    std::string path_;
    std::string error_;
    int lock_ = -1;  // holds the folder's lock (Leftovers.h)
};
