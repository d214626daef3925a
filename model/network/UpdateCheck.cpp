/*
 * Reads the update check's version file and fetches the installer it names. CheckForUpdate
 * downloads the file through HttpGet, and ParseVersionFile splits it with Line and Field.
 * BuildDateOf pulls out the build date, and IsNewerBuild compares it with the running build; every
 * step is reported through the RunReporter. DownloadInstaller takes the parsed address and refuses
 * it unless InstallerExtension finds a package suffix and its scheme is no weaker than the version
 * file's. It then streams the installer through HttpDownload with percent reports.
 */
#include "model/network/UpdateCheck.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <array>
#include <cctype>

#include "model/network/HttpClient.h"
#include "model/runs/RunReporter.h"

namespace {
// The version file is a few lines; anything much larger is not one.
constexpr std::uint64_t MaxVersionFileBytes = 1u << 20;

// The newest version is shown up to this many bytes: a label a whole version file long would push
// the window wider than any screen.
constexpr size_t MaxShownVersionBytes = 200;

// Returns the zero-based index'th line without its LF or trailing CR, or an empty view when the
// text has fewer lines: for "a\nb", index 1 is "b" and index 2 is empty.
std::string_view Line(std::string_view text, size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    // When no LF follows, npos minus start still exceeds what is left, so substr takes the rest of
    // the text.
    std::string_view line = text.substr(start, text.find('\n', start) - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Walks TABs the way Line walks LFs: a line with no TAB has an empty field at index 1.
std::string_view Field(std::string_view line, size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const size_t end = line.find('\t', start);
        if (end == std::string_view::npos) return {};
        start = end + 1;
    }
    return line.substr(start, line.find('\t', start) - start);
}

// Reduces a date text to its leading digits after blanks and tabs, without leading zeros and "0"
// when there are none. So "  007x" gives "7" and "" gives "0", and equal numbers always get equal
// text.
std::string_view Digits(const std::string& text) {
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    size_t end = begin;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    std::string_view digits(text.data() + begin, end - begin);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return digits.empty() ? std::string_view("0") : digits;
}

// Only text is lowered before comparing, so suffix must already be lowercase, as every entry of
// InstallerSuffixes is.
bool EndsWithFolded(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

// What the desktop installs or unpacks (compound extensions before their last part): nothing else
// that a version file names is handed to the desktop's opener.
constexpr std::string_view InstallerSuffixes[] = {".tar.gz", ".tar.xz",   ".tar.bz2", ".tar.zst", ".deb",
                                                  ".rpm",    ".appimage", ".tgz",     ".txz",     ".tbz2",
                                                  ".tbz",    ".tzst",     ".tar",     ".zip",     ".7z"};
}  // namespace

std::string InstallerExtension(std::string_view url) {
    // Query and fragment go first, so "setup.deb?x=1" still ends in ".deb".
    url = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        const size_t path = url.find('/', scheme + 3);
        if (path == std::string_view::npos) return {};
        url.remove_prefix(path);
    }
    // Without any slash rfind gives npos, and adding one wraps to 0, so the whole text is the
    // name.
    const std::string_view name = url.substr(url.rfind('/') + 1);
    // The name must be longer than the suffix, so a bare ".deb" is refused. The suffix is returned
    // in the name's own case: "Setup.TAR.GZ" gives ".TAR.GZ".
    for (std::string_view suffix : InstallerSuffixes)
        if (EndsWithFolded(name, suffix) && name.size() > suffix.size())
            return std::string(name.substr(name.size() - suffix.size()));
    return {};
}

std::string NewestVersionLabel(std::string_view version) {
    size_t cut = version.size();
    if (cut > MaxShownVersionBytes) {
        cut = MaxShownVersionBytes;
        while (cut > 0 && (static_cast<unsigned char>(version[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    }
    std::string shown(version.substr(0, cut));
    // Blanks bytes one by one; bytes of multibyte UTF-8 characters are all 0x80 or above and stay.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (cut < version.size()) shown += " ...";
    return UpdateText::NewestVersionPrefix + shown;
}

VersionFile ParseVersionFile(std::string_view body) {
    body = body.substr(0, body.find('\0'));
    VersionFile file;
    file.newestVersion = std::string(Field(Line(body, 0), 1));
    file.buildDate = BuildDateOf(file.newestVersion);
    file.installerUrl = std::string(Field(Line(body, 1), 1));
    return file;
}

std::string BuildDateOf(const std::string& versionText) {
    // The greedy .* makes the match settle on the last " (digits)" in the text: "X 2.4 (1)
    // (20200101)" gives "20200101". The pattern is built once, on the first call.
    static const boost::regex pattern("^.* \\(([0-9]+)\\)", boost::regex::perl | boost::regex::icase);
    try {
        boost::smatch match;
        if (boost::regex_search(versionText, match, pattern)) return match[1].str();
    } catch (const std::exception&) {
        // A text too complex for the matcher has no date.
    }
    return {};
}

bool IsNewerBuild(const std::string& newestDate, const std::string& currentDate) {
    const std::string_view newest = Digits(newestDate);
    const std::string_view current = Digits(currentDate);
    // Compares without converting: more digits means a larger number, and equal lengths compare as
    // text. So "100" beats "99", and "20200102" beats "20200101". A missing date becomes "0",
    // which never beats any current date.
    if (newest.size() != current.size()) return newest.size() > current.size();
    return newest > current;
}

std::string InstallerPath(const std::string& workFolder, const std::string& buildDate,
                          const std::string& installerUrl) {
    // workFolder is joined without a separator, so it must end with one; an address without a
    // package suffix gives a name with no extension.
    return workFolder + "Corvidane" + buildDate + "_setup" + InstallerExtension(installerUrl);
}

int DownloadPercent(std::uint64_t received, std::uint64_t total) {
    if (total == 0) return 0;
    // Works in double so received times 100 cannot overflow: 50 of 200 gives 25, 1 of 3 gives 33,
    // and more than the total is held at 100.
    const double percent = static_cast<double>(received) * 100.0 / static_cast<double>(total);
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

std::string DownloadProgressText(int percent) { return "Info: Downloading file with " + std::to_string(percent) + "%"; }

UpdateCheckResult CheckForUpdate(const std::string& versionFileUrl, const std::string& currentBuildDate,
                                 RunReporter& reporter, const std::string& caFile) {
    UpdateCheckResult result;
    // Checking is reported before the address is looked at, so even NoAddress shows two texts.
    reporter.status(UpdateText::Checking);
    if (versionFileUrl.empty()) {
        result.outcome = UpdateCheckOutcome::NoAddress;
        reporter.status(UpdateText::NoAddress);
        return result;
    }
    HttpGetOptions options;
    options.connectTimeoutSeconds = 10;
    options.timeoutSeconds = 30;
    options.maxBytes = MaxVersionFileBytes;
    options.caFile = caFile;
    // The reporter is captured by reference, so the callback is good only while this call runs.
    options.cancelled = [&reporter] { return reporter.cancelled(); };
    const HttpResponse response = HttpGet(versionFileUrl, options);
    // A cancelled fetch returns without a closing status text.
    if (response.cancelled) {
        result.outcome = UpdateCheckOutcome::Cancelled;
        return result;
    }
    if (!response.ok) {
        // offline tells a missing network apart from every other failure, which is reported with
        // HttpGet's reason.
        result.outcome = response.offline ? UpdateCheckOutcome::NotOnline : UpdateCheckOutcome::Unreadable;
        reporter.status(response.offline ? UpdateText::NotOnline
                                         : std::string(UpdateText::UnreadablePrefix) + response.error + "!");
        return result;
    }
    result.file = ParseVersionFile(response.body);
    const bool newer = IsNewerBuild(result.file.buildDate, currentBuildDate);
    result.outcome = newer ? UpdateCheckOutcome::Newer : UpdateCheckOutcome::Latest;
    reporter.status(newer ? UpdateText::Newer : UpdateText::Latest);
    return result;
}

InstallerDownloadResult DownloadInstaller(const std::string& url, const std::string& path, RunReporter& reporter,
                                          const std::string& caFile, const std::string& versionFileUrl) {
    InstallerDownloadResult result;
    if (InstallerExtension(url).empty()) {
        result.notAPackage = true;
        result.error = UpdateText::NotAPackage + url;
    } else if (IsHttpsAddress(versionFileUrl) && !IsHttpsAddress(url)) {
        result.notSecure = true;
        result.error = UpdateText::NotSecure + url;
    }
    if (result.notAPackage || result.notSecure) {
        reporter.status(result.error);
        return result;
    }
    HttpGetOptions options;
    options.caFile = caFile;
    options.connectTimeoutSeconds = 10;
    options.timeoutSeconds = 0;  // an installer over a slow line may take long ...
    options.stallSeconds = 60;   // ... but not a server that sends nothing
    options.cancelled = [&reporter] { return reporter.cancelled(); };
    // shown starts at -1, so the first callback reports even at 0%; later callbacks report only
    // when the whole percent changes.
    int shown = -1;
    options.progress = [&](std::uint64_t received, std::uint64_t total) {
        const int percent = DownloadPercent(received, total);
        if (percent == shown) return;
        shown = percent;
        reporter.status(DownloadProgressText(percent));
        reporter.progress(percent, 100);
    };
    const HttpResponse response = HttpDownload(url, path, options);
    result.ok = response.ok;
    result.cancelled = response.cancelled;
    if (!response.ok && !response.cancelled) {
        // A nonzero libcurl code is taken first; otherwise the HTTP status is taken.
        result.code = response.curlCode == 0 ? response.status : response.curlCode;
        result.error = response.error;
        reporter.status(std::string(UpdateText::DownloadFailedPrefix) + response.error + "!");
    }
    return result;
}
