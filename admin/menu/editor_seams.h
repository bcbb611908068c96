#pragma once
// The catalogue-edit marks of the menu editor and the staff list, the
// data-file save of their commands and the state of the Ctrl key.

// Raises SettingsChanged.
void EditorMarkSettingsChanged();
// Writes the data file without event.
void EditorSaveDataFile();
// Whether Ctrl is held now (the application's keyboard state).
bool EditorCtrlHeld();

// A catalogue edit: SettingsChanged and PoslChanged raised.
void MarkMenuChanged();
// MarkMenuChanged, then the data file is written when AutoSohrTipBl is on.
void MarkMenuChangedAndAutoSave();
