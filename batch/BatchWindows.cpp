#include "batch/BatchWindows.h"

#include "batch/align/AlignWindow.h"

void RegisterBatchWindows() { RegisterAlignWindow(); }
