/*
 * Calls the registration of each of the five batch tool windows, so the registry can build any of
 * them by title.
 */
#include "batch/BatchWindows.h"

#include "batch/align/AlignWindow.h"
#include "batch/cmp2align/Cmp2AlignWindow.h"
#include "batch/filter/FilterWindow.h"
#include "batch/merge/MergeWindow.h"
#include "batch/sort/SortWindow.h"

void RegisterBatchWindows() {
    RegisterAlignWindow();
    RegisterMergeWindow();
    RegisterCmp2AlignWindow();
    RegisterSortWindow();
    RegisterFilterWindow();
}
