// Must not build: tool-bar and menu entries without an action, in the tables of the editor and of the
// main window. The test ActionTable.AnEntryWithoutAnActionDoesNotBuild builds this file and expects
// the tables refused for that reason.
#include "app/MainWindowActions.h"
#include "editor/EditorActionTable.h"

namespace {
[[maybe_unused]] constexpr EditorBarEntry kEditorButtonWithoutAction = {"Exit", nullptr, nullptr};
[[maybe_unused]] constexpr MainBarEntry kMainButtonWithoutAction = {"Exit", "Close the program", MainAction{}};
[[maybe_unused]] constexpr MainMenuEntry kMenuItemWithoutAction = {"&Help", "About", MainAction{}};
}  // namespace
