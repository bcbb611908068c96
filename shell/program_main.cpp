#include "shell/program_main.h"

#include <QApplication>
#include <QMainWindow>

int ProgramMain(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Kavio 2.09");
    w.show();
    return app.exec();
}
