#pragma once
// The program's wiring: registers every subsystem's work area with the main
// window and installs the services they serve one another. Runs once before
// the main window is made (a second call does nothing new).
void RegisterWorkAreas();

// Installs every subsystem's implementation of the services of
// shell/services.h (RegisterWorkAreas does; a test that took some away puts
// the program's back with it).
void InstallProgramServices();
