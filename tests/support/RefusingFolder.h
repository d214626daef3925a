#pragma once
#include <filesystem>
#include <string>

#include "support/SmallDisk.h"
#include "support/TempFolder.h"

// A folder that holds a run's inputs but then takes no new file, for one of the system's reasons, and
// the words the system gives for it.
class RefusingFolder {
public:
    enum class Kind { Full, ReadOnly, NoPermission };

    explicit RefusingFolder(Kind kind) : kind_(kind), disk_(256 << 10) {}
    ~RefusingFolder() {
        if (kind_ == Kind::NoPermission) std::filesystem::permissions(temp_.path(), std::filesystem::perms::owner_all);
    }

    // Why it cannot be made here ("" when it can): the disks are tmpfs mounts, which need root (the
    // permission, taken as any user, needs ScopedNoFileOverride while the run works).
    std::string unavailable() const { return kind_ == Kind::NoPermission || disk_.ok() ? "" : disk_.error(); }
    std::string path() const { return kind_ == Kind::NoPermission ? temp_.path() : disk_.path(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        return TempFolder::WriteFile(path() + "/" + name, bytes);
    }
    // Takes away the room, the writing or the permission, once the inputs are written.
    bool refuse() {
        switch (kind_) {
            case Kind::Full:
                disk_.fill();
                return true;
            case Kind::ReadOnly:
                return disk_.makeReadOnly();
            case Kind::NoPermission:
                std::filesystem::permissions(temp_.path(),
                                             std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
                return true;
        }
        return false;
    }

private:
    Kind kind_;
    SmallDisk disk_;
    TempFolder temp_;
};

struct RefusalCondition {
    const char* what;
    RefusingFolder::Kind kind;
    const char* reason;  // the system's words a failure there must carry
};
inline const RefusalCondition kRefusalConditions[] = {
    {"a full disk", RefusingFolder::Kind::Full, "No space left on device"},
    {"a read-only file system", RefusingFolder::Kind::ReadOnly, "Read-only file system"},
    {"a folder without write permission", RefusingFolder::Kind::NoPermission, "Permission denied"},
};
