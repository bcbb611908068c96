// Uninstall_Kavio209: asks, removes the links and the record, ends.
#include "uninstall/uninstaller.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    RunUninstall();
    return 0;
}
