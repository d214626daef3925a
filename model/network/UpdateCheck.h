#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class RunReporter;

// The update check: a small version file fetched from a web address tells the newest build and
// where its installer lies; a newer installer is downloaded into the work folder.

// The version file: lines end with LF (a CR at a line's end is dropped, so a file saved with CR LF
// gives a clean address), fields are separated by TAB, and the text ends at its first NUL. Missing
// lines or fields count as "".
struct VersionFile {
    std::string newestVersion;  // line 1, field 2, whole ("Corvidane 2.4.0 (20200101)")
    std::string buildDate;      // the digits of its last " (digits)"; "" when it has none
    std::string installerUrl;   // line 2, field 2
};
VersionFile ParseVersionFile(std::string_view body);

// The digits inside the last parentheses that follow a blank ("X 2.4 (20200101)" -> "20200101"),
// "" when there are none.
std::string BuildDateOf(const std::string& versionText);

// True when newestDate is a larger number than currentDate; texts that do not start with a digit
// count 0. Compared digit by digit, so no length of date overflows.
bool IsNewerBuild(const std::string& newestDate, const std::string& currentDate);

// The installer package extension of the address's last path segment, as written there: ".deb",
// ".rpm", ".AppImage" or an archive's (".tar.gz", ".TAR.GZ", ".tgz", ".zip" ...); "" for any other
// name, which is never downloaded.
std::string InstallerExtension(std::string_view url);

// The installer's file name keeps that extension, so the desktop recognises it: workFolder +
// "Corvidane" + buildDate + "_setup" + it.
std::string InstallerPath(const std::string& workFolder, const std::string& buildDate, const std::string& installerUrl);

// The download's share done, cut toward zero: 0 while the total is unknown, at most 100.
int DownloadPercent(std::uint64_t received, std::uint64_t total);
std::string DownloadProgressText(int percent);

namespace UpdateText {
inline constexpr const char* Checking = "Info: Checking for update ...";
inline constexpr const char* NotOnline = "Error! Not online!";
inline constexpr const char* NoAddress =
    "Error! Cannot check for update: no version file address in Corvidane.ini ([Update] VersionFile)!";
inline constexpr const char* UnreadablePrefix = "Error! Cannot get the version file: ";  // + why + "!"
inline constexpr const char* Newer = "Info: There is a newer version found!";
inline constexpr const char* Latest = "Info: The current version is the latest version.";
inline constexpr const char* NewestVersionPrefix = "Newest version: ";
inline constexpr const char* DownloadErrorPrefix = "Error in downloading file with Code ";
inline constexpr const char* DownloadFailedPrefix = "Error! Cannot download the installer: ";  // + why + "!"
inline constexpr const char* NotAPackage =
    "Error! The version file names no installer package (.deb, .rpm, .AppImage or an archive such as .tar.gz), "
    "so nothing was downloaded: ";  // + the address
inline constexpr const char* NotSecure =
    "Error! The version file came over https but names an installer address that is not https, "
    "so nothing was downloaded: ";  // + the address
}  // namespace UpdateText

enum class UpdateCheckOutcome { NoAddress, NotOnline, Unreadable, Cancelled, Newer, Latest };

struct [[nodiscard]] UpdateCheckResult {
    UpdateCheckOutcome outcome = UpdateCheckOutcome::NoAddress;
    VersionFile file;  // read only for Newer and Latest
};

// "Newest version: " + the version text as the Update window shows it: control characters as blanks,
// cut after 200 bytes (at a character's start) with " ..." when longer.
std::string NewestVersionLabel(std::string_view version);

// Fetches and reads the version file and compares its build date with currentBuildDate. Reports
// "Info: Checking for update ..." first and the outcome's text last, through reporter.status: "Error!
// Not online!" only when this computer has no network, otherwise what failed. A version file without
// a date counts as not newer; a file that could not be fetched is an error, never "latest". caFile:
// certificates to trust besides the system's.
UpdateCheckResult CheckForUpdate(const std::string& versionFileUrl, const std::string& currentBuildDate,
                                 RunReporter& reporter, const std::string& caFile = {});

struct [[nodiscard]] InstallerDownloadResult {
    bool ok = false;
    bool cancelled = false;
    bool notAPackage = false;  // the address names no installer package: nothing was fetched
    bool notSecure = false;    // an https version file named a plain address: nothing was fetched
    // When it failed: the server's error status (404 ...) when it answered with one, otherwise
    // libcurl's result code; the error text says more.
    long code = 0;
    std::string error;
};

// Downloads the installer to path (whole or not at all), reporting "Info: Downloading file with N%"
// through reporter.status and N of 100 through reporter.progress as the share of the installer grows
// (an error page counts nothing), and what failed last. An address without an installer package's
// extension is refused before any transfer, and so is a plain address when the version file that named
// it came over https (versionFileUrl): the installer never travels less safely than the file naming it.
InstallerDownloadResult DownloadInstaller(const std::string& url, const std::string& path, RunReporter& reporter,
                                          const std::string& caFile = {}, const std::string& versionFileUrl = {});
