/*
 * Registers work areas and services, then runs the program's main.
 */
#include "app/work_areas.h"
#include "shell/program_main.h"

int main(int argc, char** argv) {
    RegisterWorkAreas();
    return ProgramMain(argc, argv);
}
