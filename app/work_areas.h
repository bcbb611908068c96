#pragma once
// The program's wiring: registers every subsystem's work area with the main
// window and installs the services they serve one another. Runs once before
// the main window is made (a second call does nothing).
void RegisterWorkAreas();
