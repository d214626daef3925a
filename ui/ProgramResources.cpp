#include "ui/ProgramResources.h"

#include <QtGlobal>

// Outside any namespace: the macro declares the resource's initialiser at global scope.
static void initCorvidaneResources() { Q_INIT_RESOURCE(corvidane); }

void InitProgramResources() {
    static const bool done = (initCorvidaneResources(), true);
    (void)done;
}
