#include "admin/menu/editor_seams.h"

#include "core/base/program_state.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"

#include <QGuiApplication>

EditorTestSeams& EditorSeamsForTest() {
    static EditorTestSeams seams;
    return seams;
}
KAVIO_PROGRAM_STATE_BY(seams, ResetEditorTestSeams);

void ResetEditorTestSeams() { EditorSeamsForTest() = EditorTestSeams{}; }

void EditorMarkSettingsChanged() { TheModel().SettingsChanged = true; }

void EditorSaveDataFile() {
    if (EditorSeamsForTest().saveDataFile)
        EditorSeamsForTest().saveDataFile();
    else
        SaveDataFile(false);
}

bool EditorCtrlHeld() {
    if (EditorSeamsForTest().ctrlHeld)
        return EditorSeamsForTest().ctrlHeld();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void MarkMenuChanged() {
    EditorMarkSettingsChanged();
    TheModel().PoslChanged = true;
}

void MarkMenuChangedAndAutoSave() {
    MarkMenuChanged();
    if (TheSettings().AutoSohrTipBl)
        EditorSaveDataFile();
}
