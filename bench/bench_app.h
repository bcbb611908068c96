#pragma once
// The benchmark program's one widget application, on the offscreen platform,
// made by the first benchmark that needs it: every benchmark of the program
// shares it, as Qt allows one application object a process.
#include <QApplication>

inline void EnsureApp() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "kavio_bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)app;
}
