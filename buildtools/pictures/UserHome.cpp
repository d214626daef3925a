/*
 * Gives the process a /home of its own in five steps: choose a free user folder name, enter
 * private namespaces, stop mounts from propagating, build a tmpfs layer that binds every real home
 * folder plus the new one, and bind that layer over /home. Each helper reports a failure through
 * Fail and returns false, and PrivateUserHome then returns nothing. The temporary layer mount and
 * its folder in /tmp are removed again whether or not the layering worked.
 */
#include "buildtools/pictures/UserHome.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// True only when the whole text goes out in one write call.
bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// Mount and user namespaces of the process's own, with the same user and group inside.
bool EnterOwnNamespaces() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    // Without root, a user namespace is needed to mount, and each id is mapped onto itself so
    // files keep their owners.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        // Writing "deny" has to come before gid_map is written. Its own result is not checked.
        WriteProcFile("/proc/self/setgroups", "deny");
        return WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
               WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
    }
    // Root can take a mount namespace alone. Anyone else whose unshare failed gets false.
    return uid == 0 && unshare(CLONE_NEWNS) == 0;
}

// Says why, and that the pictures fall back on the build's folders.
bool Fail(const char* what) {
    // Reports errno as the last failing call left it.
    std::fprintf(stderr,
                 "render_window_pictures: no private home folder (%s: %s); the pictures show the build's folders\n",
                 what, std::strerror(errno));
    return false;
}

bool LayHomeOver(const fs::path& layer, const std::string& name) {
    if (mount("tmpfs", layer.c_str(), "tmpfs", 0, "mode=0755") != 0) return Fail("tmpfs");
    std::error_code error;
    // On an iteration error the loop simply ends, and the error is caught at the new-folder check
    // below.
    for (const fs::directory_entry& entry : fs::directory_iterator("/home", error)) {
        // Plain files in /home are not carried into the layer.
        if (!entry.is_directory(error)) continue;
        const fs::path kept = layer / entry.path().filename();
        // Each real home is bound, with its submounts, onto a same-named folder in the tmpfs, so
        // it stays visible under the new /home.
        if (!fs::create_directory(kept, error) ||
            mount(entry.path().c_str(), kept.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return Fail("keeping a home folder");
    }
    if (error || !fs::create_directory(layer / name, error)) return Fail("the new home folder");
    if (mount(layer.c_str(), "/home", nullptr, MS_BIND | MS_REC, nullptr) != 0) return Fail("/home");
    return true;
}
}  // namespace

std::optional<fs::path> PrivateUserHome() {
    std::error_code error;
    if (!fs::is_directory("/home", error)) return std::nullopt;
    std::string name = "user";
    // An error from exists counts as "absent". If /home/user and /home/user2 exist, the name
    // becomes user3.
    for (int n = 2; fs::exists("/home/" + name, error); ++n) name = "user" + std::to_string(n);
    if (!EnterOwnNamespaces()) {
        Fail("namespaces");
        return std::nullopt;
    }
    // Recursively private mounts keep everything mounted below from reaching the rest of the
    // system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        Fail("private mounts");
        return std::nullopt;
    }
    // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array.
    char layerName[] = "/tmp/corvidane-home-XXXXXX";
    if (!mkdtemp(layerName)) {
        Fail("a layer folder");
        return std::nullopt;
    }
    const fs::path layer = layerName;
    const bool laid = LayHomeOver(layer, name);
    // /home holds the layer now; its own mount and folder are not needed any more.
    umount2(layer.c_str(), MNT_DETACH);
    // The folder is empty once its mount is detached, so rmdir can remove it.
    rmdir(layer.c_str());
    if (!laid) return std::nullopt;
    return fs::path("/home") / name;
}
