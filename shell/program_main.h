#pragma once
// The program's main block.
int ProgramMain(int argc, char** argv);
