#pragma once
// The catalogue-edit marks of the menu editor and the staff list, and the
// replacements tests put in place of the data-file save and of the state of
// the Ctrl key.
#include <functional>

// Each replacement, when set, runs in place of the program's own call; both
// are empty in the program.
struct EditorTestSeams {
    // In place of SaveDataFile without event.
    std::function<void()> saveDataFile;
    // In place of the keyboard state of the application: whether Ctrl is held.
    std::function<bool()> ctrlHeld;
};

EditorTestSeams& EditorSeamsForTest();
void ResetEditorTestSeams();

// Raises SettingsChanged.
void EditorMarkSettingsChanged();
// Writes the data file without event.
void EditorSaveDataFile();
// Whether Ctrl is held now.
bool EditorCtrlHeld();

// A catalogue edit: SettingsChanged and PoslChanged raised.
void MarkMenuChanged();
// MarkMenuChanged, then the data file is written when AutoSohrTipBl is on.
void MarkMenuChangedAndAutoSave();
