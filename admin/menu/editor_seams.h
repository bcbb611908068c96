#pragma once
// What the menu editor and the staff list need of parts of the program that
// are wired in by others: the settings-changed mark of the settings window,
// the selection of a reference-list entry with its editors, the data-file
// save and the state of the Ctrl key. Each has a working default, so the
// editors run before those parts exist; the program replaces them at start.
#include <functional>

class QAbstractItemView;

struct EditorSeams {
    // Raises SettingsChanged (default: the flag of the model).
    std::function<void()> markSettingsChanged;
    // Selects entry `index` of a reference list view and fills its editors
    // (default: the staff list's own selection and fill).
    std::function<void(int index, QAbstractItemView* list)> showReferenceItem;
    // Writes the data file (default: SaveDataFile without event).
    std::function<void()> saveDataFile;
    // Whether Ctrl is held now (default: the keyboard state of the application).
    std::function<bool()> ctrlHeld;
};

EditorSeams& ES();
void ResetEditorSeams();

// The seams' calls (each falls back to its default when left empty).
void EditorMarkSettingsChanged();
void EditorShowReferenceItem(int index, QAbstractItemView* list);
void EditorSaveDataFile();
bool EditorCtrlHeld();

// A catalogue edit: SettingsChanged and PoslChanged raised.
void MarkMenuChanged();
// MarkMenuChanged, then the data file is written when AutoSohrTipBl is on.
void MarkMenuChangedAndAutoSave();
