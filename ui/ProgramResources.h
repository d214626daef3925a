#pragma once

// Makes the pictures compiled into the program (":/corvidane.png" ...) available. The resources sit
// in a static library, whose unreferenced objects the linker would drop; every window that shows one
// calls this first. Cheap after the first call.
void InitProgramResources();
