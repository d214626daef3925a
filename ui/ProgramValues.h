#pragma once
#include <string>

// Program-wide values shared by the windows. Written and read on the GUI thread only; a worker
// gets a copy of what it needs (the work folder, a hand-off path) when its run starts.

// The file the editor opens when it is next created; "" = none. The editor reads and clears it.
extern std::string g_EditorPendingFile;
// What the Align window does when it is created: 9 none; 10-13 from the main window; 1-4 from the editor.
extern int g_AlignMode;
// The work folder, ending in '/'.
extern std::string g_TempFolder;
// The file shown in the editor.
extern std::string g_EditorCurrentFile;
// Files handed by the editor to the Align, Sort::Classification, DNA2AA and GetORF windows.
extern std::string g_AlignHandoffFile;
extern std::string g_SortHandoffFile;
extern std::string g_Dna2AaHandoffFile;
extern std::string g_GetOrfHandoffFile;
// The user-interface language code; always 1 here, which chooses the English user guide.
extern int g_SystemLanguage;
// Skin number 0-6 and its tone and light shifts, read at start-up.
extern int g_SkinIndex;
extern int g_SkinTone;
extern int g_SkinLight;
// The last answer given in the Exit window.
extern bool g_ExitConfirmed;
// Results of the update check.
extern std::string g_InstallerUrl;
extern std::string g_NewestVersionDate;

// Window titles: the keys of the window registry.
namespace WindowTitle {
inline constexpr const char* Editor = "Corvidane::Editor";
inline constexpr const char* Align = "Corvidane::Align";
inline constexpr const char* Filter = "Corvidane::Filter";
inline constexpr const char* Sort = "Corvidane::Sort::Classification";
inline constexpr const char* Merge = "Corvidane::Merge";
inline constexpr const char* Cmp2Align = "Corvidane::Cmp2Align";
inline constexpr const char* Cmp2Seq = "Corvidane::Cmp2Seq";
inline constexpr const char* Cmp2SeqInput = "Corvidane::Cmp2Seq::Input";
inline constexpr const char* Dna2Aa = "Corvidane::DNA2AA";
inline constexpr const char* GetOrf = "Corvidane::GetORF";
inline constexpr const char* Aa2Dna = "Corvidane:AA2DNA";
inline constexpr const char* Codeml = "Corvidane::PAML::CODEML";
inline constexpr const char* PrimerDesign = "Corvidane::PrimerDesign";
inline constexpr const char* GeneDrawer = "Corvidane::GeneDrawer";
inline constexpr const char* HelpDrawer = "Corvidane::Help::Drawer";
inline constexpr const char* HelpFilter = "Corvidane::Help::Filter";
inline constexpr const char* GenBank = "Corvidane::GenBank";
inline constexpr const char* Setting = "Corvidane::Setting";
inline constexpr const char* News = "Corvidane::News";
inline constexpr const char* About = "Corvidane::About";
inline constexpr const char* Citation = "Corvidane::Citation";
inline constexpr const char* Update = "Corvidane::Update";
inline constexpr const char* ReportBug = "Corvidane::ReportBug";
inline constexpr const char* Exit = "Exit";
}  // namespace WindowTitle
