#pragma once
#include <string>

#include "model/basics/Outcome.h"

// The settings file "Corvidane.ini" in the program folder and the work folder it names. No value
// holds the file's path: every access forms it anew from the program folder, as tests move that.

namespace Setting {
struct Key {
    const char* section;
    const char* key;
};
inline constexpr Key CurrentVersion{"Version", "Current version"};
inline constexpr Key TempFolder{"Folder", "tmpFolder"};
inline constexpr Key SkinIndex{"Skin", "Index"};
inline constexpr Key SkinTone{"Skin", "Tone"};
inline constexpr Key SkinLight{"Skin", "Light"};
// "1": show the News window at start-up (first run or new version); "0": do not.
inline constexpr Key FirstRun{"Initialization", "Index"};

// The folder in which a file dialog last chose a file of each kind: the next dialog for that kind
// starts there.
inline constexpr Key FastaFolder{"Last folders", "Fasta"};
inline constexpr Key NameListFolder{"Last folders", "Lists"};
inline constexpr Key TreeFolder{"Last folders", "Trees"};
inline constexpr Key TextFolder{"Last folders", "Texts"};
inline constexpr Key PictureFolder{"Last folders", "Pictures"};
inline constexpr Key ExonTableFolder{"Last folders", "Exon tables"};
inline constexpr Key GenBankFolder{"Last folders", "GenBank"};
inline constexpr Key AttachmentFolder{"Last folders", "Attachments"};

// Web and mail: the program ships no address and no password; whoever runs it fills these in. The
// program reads them and never writes them.
inline constexpr Key VersionFileAddress{"Update", "VersionFile"};  // the version file's web address
inline constexpr Key Homepage{"Update", "Homepage"};               // shown in the Update window
inline constexpr Key UpdateCaFile{"Update", "CaFile"};             // certificates for a private server
inline constexpr Key MailServer{"Mail", "Server"};                 // host, host:port, smtp:// or smtps://host
inline constexpr Key MailPort{"Mail", "Port"};                     // default 25 (465 for smtps)
inline constexpr Key MailAccount{"Mail", "Account"};               // login name; "" = no login
inline constexpr Key MailPassword{"Mail", "Password"};             // missing or "" = asked for when sending
inline constexpr Key MailSender{"Mail", "Sender"};                 // default: the account
inline constexpr Key MailRecipient{"Mail", "Recipient"};           // where bug reports go
inline constexpr Key MailCaFile{"Mail", "CaFile"};                 // certificates for a private server
}  // namespace Setting

std::string SettingsFilePath();
// Program folder + "/tmp/".
std::string DefaultWorkFolder();

std::string ReadSetting(Setting::Key key, const std::string& defaultValue);
// Stores the value in the settings file. A failure ("cannot write <file>: <reason>") leaves the file
// as it was: the program goes on with the values it holds, and the caller says they will not last.
Outcome WriteSetting(Setting::Key key, const std::string& value);
// The integer at the start of a setting ("3x" -> 3, "x" -> 0); values beyond int range count 0.
int ReadSettingInteger(Setting::Key key, const std::string& defaultValue);

// Creates the settings file with its six defaults, in this order: [Version] Current version,
// [Folder] tmpFolder, [Skin] Index, Tone, Light, [Initialization] Index = "1", when it is missing. A
// file that is there is left as it is; fails ("cannot write <file>: <reason>") when a missing one
// could not be written.
Outcome CreateSettingsFileWhenMissing(const std::string& versionText);

// A work folder as the program uses it: "" (or blanks) means the default, "~" stands for the home
// folder, a relative path lies under the program folder (never the unpredictable current folder),
// and the result ends in '/' so that appended file names land inside the folder.
std::string NormalizeWorkFolder(const std::string& folder);

// Creates every missing folder of the path (with or without its trailing '/'). Fails ("cannot create
// the folder <path>: <reason>") when the path is not a folder afterwards.
Outcome EnsureFolderExists(const std::string& path);
