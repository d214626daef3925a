// Must not build: a main-window button whose action is empty (neither a window nor a command). The
// test ActionTable.AMainButtonWithAnEmptyActionDoesNotBuild builds this file and expects it refused.
#include "app/MainWindowActions.h"

[[maybe_unused]] constexpr MainBarEntry kExitWithoutAnAction = {"Exit", "Close the program", MainAction{}};
