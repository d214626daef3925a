// Must not build: an editor menu item whose command is empty. The test
// ActionTable.AnEditorMenuItemWithAnEmptyCommandDoesNotBuild builds this file and expects it refused.
#include "editor/EditorActionTable.h"

[[maybe_unused]] constexpr EditorMenuEntry kExitWithoutACommand = {"File", "Exit", {}};
