// Entry point of every test binary: a Qt application object exists for the
// whole run (widgets on the offscreen platform), the program's work areas are
// registered for the tests of the whole program, then GoogleTest runs (or the
// child process a test asked for, support/child_process.h).
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLocale>
#ifdef KAVIO_TEST_GUI
#include <QApplication>
#endif
#ifdef KAVIO_TEST_WORK_AREAS
#include "app/work_areas.h"
#endif
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifdef KAVIO_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
#ifdef KAVIO_TEST_WORK_AREAS
    RegisterWorkAreas();
#endif
    if (const int child = RunChildIfAsked(); child >= 0)
        return child;
    return RUN_ALL_TESTS();
}
