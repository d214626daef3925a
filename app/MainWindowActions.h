#pragma once
#include "app/MainWindow.h"
#include "ui/ActionTable.h"
#include "ui/ProgramValues.h"
#include "ui/WindowRegistry.h"

// What a button or menu item of the main window does: opens a window by title (the Align window on
// the page of an align mode), or runs one of the main window's commands. Made only by Opens,
// OpensAlign or Runs: there is no empty one.
class MainAction {
public:
    const char* window = nullptr;  // the title opened; nullptr for a command
    Modality modality = Modality::NonModal;
    int alignMode = -1;  // g_AlignMode set before the window opens; -1: left as it is
    void (MainWindow::*command)() = nullptr;

private:
    constexpr MainAction() = default;
    friend consteval MainAction Opens(const char* title);
    friend consteval MainAction Opens(const char* title, Modality modality);
    friend consteval MainAction OpensAlign(int alignMode);
    friend consteval MainAction Runs(void (MainWindow::*command)());
    // Only a separator holds no action.
    template <class>
    friend class ToolBarEntry;
    template <class>
    friend class MenuEntry;
};

consteval MainAction Opens(const char* title, Modality modality) {
    MainAction action;
    action.window = title;
    action.modality = modality;
    return action;
}
consteval MainAction Opens(const char* title) { return Opens(title, Modality::NonModal); }
consteval MainAction OpensAlign(int alignMode) {
    MainAction action = Opens(WindowTitle::Align);
    action.alignMode = alignMode;
    return action;
}
consteval MainAction Runs(void (MainWindow::*command)()) {
    MainAction action;
    action.command = command;
    return action;
}
MainAction Runs(std::nullptr_t) = delete;

using MainBarEntry = ToolBarEntry<MainAction>;
using MainMenuEntry = MenuEntry<MainAction>;

// The entries the menus share with the bars.
namespace MainActions {
inline constexpr MainAction GeneDrawer = Opens(WindowTitle::GeneDrawer);
inline constexpr MainAction About = Opens(WindowTitle::About, Modality::Modal);
inline constexpr MainAction UserGuide = Runs(&MainWindow::OpenUserGuide);
inline constexpr MainAction Align = OpensAlign(10);
inline constexpr MainAction Trimming = OpensAlign(11);
inline constexpr MainAction Identity = OpensAlign(12);
inline constexpr MainAction FormatConversion = OpensAlign(13);
}  // namespace MainActions

// Tool bar 1 ("工具条1"), in its order.
inline constexpr MainBarEntry kUtilityBar[] = {
    {"GeneDrawer", "Gene structure drawer based on annotation or sequences", MainActions::GeneDrawer},
    MainBarEntry::Separator(),
    {"Manual", "User guide to use Corvidane", MainActions::UserGuide},
    {"News", "Update history", Opens(WindowTitle::News)},
    {"Update", "Check for updates", Opens(WindowTitle::Update, Modality::Modal)},
    {"Citation", "Corvidane paper", Opens(WindowTitle::Citation)},
    MainBarEntry::Separator(),
    {"Bug", "Report a bug to author", Opens(WindowTitle::ReportBug, Modality::Modal)},
    {"Setting", "Global setting", Opens(WindowTitle::Setting, Modality::Modal)},
    {"About", nullptr, MainActions::About},
};

// Tool bar 2 ("工具条2"), in its order. "Exit" is the one entry that ends the program.
inline constexpr MainBarEntry kToolsBar[] = {
    {"Editor", "Sequence file editor", Opens(WindowTitle::Editor)},
    MainBarEntry::Separator(),
    {"Align", "Alignment construction", MainActions::Align},
    {"Trim", "Alignment trimming", MainActions::Trimming},
    {"Sim", "Sequence similiarity within alignment", MainActions::Identity},
    {"Format", "Alignment format conversion", MainActions::FormatConversion},
    MainBarEntry::Separator(),
    {"Merge", "Merge or concatante multiple fasta files", Opens(WindowTitle::Merge)},
    {"Sort", "Sort sequences in fasta files", Opens(WindowTitle::Sort)},
    {"Filter", "Sequence filtration based on ID or others", Opens(WindowTitle::Filter)},
    MainBarEntry::Separator(),
    {"DNA2AA", "DNA translation or codon alignment guided by AA-alignment", Runs(&MainWindow::PopUpTranslateMenu),
     ButtonKind::DropDown},
    {"ORF", "Predicting coding regions for sequences", Opens(WindowTitle::GetOrf)},
    MainBarEntry::Separator(),
    {"2Seq", "Compare and view two sequences", Opens(WindowTitle::Cmp2Seq)},
    {"2Align", "Compare and view two alignment for a same gene", Opens(WindowTitle::Cmp2Align)},
    MainBarEntry::Separator(),
    {"Primer", "Design primers with Primer 3", Opens(WindowTitle::PrimerDesign)},
    {"PAML", "Positive selection identification", Opens(WindowTitle::Codeml)},
    MainBarEntry::Separator(),
    {"Exit", "Close the program", Runs(&MainWindow::EndProgram)},
};

// The menus in the order the menu bar shows them. "Translate" stays off the bar: it pops up from
// tool bar 2's drop-down button.
inline constexpr const char* kTranslateMenuTitle = "Translate";
inline constexpr MainMenuEntry kMainMenus[] = {
    {"&File", "Open a fasta file", Runs(&MainWindow::OpenFastaFromMenu), QKeySequence::Open},
    {"&Align", "Align", MainActions::Align},
    {"&Align", "Alignment trimming", MainActions::Trimming},
    {"&Align", "Alignment identity", MainActions::Identity},
    {"&Align", "Alignment format conversion", MainActions::FormatConversion},
    {"&Drawer", "Exon-Intron structure", MainActions::GeneDrawer},
    {"&Help", "About", MainActions::About},
    {"&Help", "User guide", MainActions::UserGuide, QKeySequence::HelpContents},
    MainMenuEntry::Separator("&Help"),
    {"&Help", "Project page", Runs(&MainWindow::OpenProjectPage)},
    {"&Help", "Publication link", Runs(&MainWindow::OpenPublicationPage)},
    {kTranslateMenuTitle, "DNA2AA", Opens(WindowTitle::Dna2Aa)},
    {kTranslateMenuTitle, "AA2DNA", Opens(WindowTitle::Aa2Dna)},
};
