#pragma once
// One reset of the whole program state: the data core's settings, model,
// dialog exchange values, database and reference state and storage hooks;
// the shell's status bar, language and card-poll state; and the state of
// every registered work area. The program runs it once before the main
// window is made, tests before and after each window they make. The work
// areas' registrations and the installed services stay.
void ResetProgramState();
