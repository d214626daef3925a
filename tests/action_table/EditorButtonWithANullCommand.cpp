// Must not build: an editor button whose command is a null pointer. The test
// ActionTable.AnEditorButtonWithANullCommandDoesNotBuild builds this file and expects it refused.
#include "editor/EditorActionTable.h"

[[maybe_unused]] constexpr EditorBarEntry kExitWithoutACommand = {"Exit", nullptr, nullptr};
