/*
 * Defines the shared values declared in the header; each starts empty, zero or false until a
 * window sets it.
 */
#include "ui/ProgramValues.h"

std::string g_EditorPendingFile;
int g_AlignMode = 0;
std::string g_TempFolder;
std::string g_EditorCurrentFile;
std::string g_AlignHandoffFile;
std::string g_SortHandoffFile;
std::string g_Dna2AaHandoffFile;
std::string g_GetOrfHandoffFile;
int g_SystemLanguage = 0;
int g_SkinIndex = 0;
int g_SkinTone = 0;
int g_SkinLight = 0;
bool g_ExitConfirmed = false;
std::string g_InstallerUrl;
std::string g_NewestVersionDate;
