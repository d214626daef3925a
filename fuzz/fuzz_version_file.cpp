// The update check's version file comes from the network: whatever it holds, the installer is saved
// as one file of the work folder (no '/' and no leading '.' in its name, so no other folder and no
// hidden file), named by digits and a short extension only, and a build compares as not newer than
// itself. Input: the version file's bytes.
#include <algorithm>
#include <cctype>

#include "fuzz/FuzzSupport.h"
#include "model/network/UpdateCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const VersionFile file = ParseVersionFile(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(std::all_of(file.buildDate.begin(), file.buildDate.end(), [](char c) { return c >= '0' && c <= '9'; }),
               "a build date is digits");
    FUZZ_CHECK(!IsNewerBuild(file.buildDate, file.buildDate), "a build is not newer than itself");

    const std::string folder = "/work/";
    const std::string path = InstallerPath(folder, file.buildDate, file.installerUrl);
    FUZZ_CHECK(path.starts_with(folder + "Corvidane" + file.buildDate + "_setup"),
               "the installer lies in the work folder");
    const std::string_view extension = std::string_view(path).substr(folder.size() + 9 + file.buildDate.size() + 6);
    FUZZ_CHECK(extension.size() <= 11, "the extension is short");
    FUZZ_CHECK(std::all_of(extension.begin(), extension.end(),
                           [](char c) { return c == '.' || std::isalnum(static_cast<unsigned char>(c)); }),
               "the extension is letters and digits after dots");
    FUZZ_CHECK(extension.empty() || (extension.front() == '.' && extension.find("..") == std::string_view::npos &&
                                     extension.back() != '.'),
               "the extension is dot-separated words");
    return 0;
}
