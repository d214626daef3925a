#include <QApplication>

#include "app/Startup.h"
#include "model/HugePages.h"

int main(int argc, char** argv) {
    RestartWithHugePageMalloc(argv);
    QApplication application(argc, argv);
    return ProgramStart();
}
