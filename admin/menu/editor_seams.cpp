#include "admin/menu/editor_seams.h"

#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"

#include <QGuiApplication>

EditorSeams& ES() {
    static EditorSeams seams;
    return seams;
}

void ResetEditorSeams() { ES() = EditorSeams{}; }

void EditorMarkSettingsChanged() {
    if (ES().markSettingsChanged)
        ES().markSettingsChanged();
    else
        M().SettingsChanged = true;
}

void EditorShowReferenceItem(int index, QAbstractItemView* list) {
    if (ES().showReferenceItem)
        ES().showReferenceItem(index, list);
}

void EditorSaveDataFile() {
    if (ES().saveDataFile)
        ES().saveDataFile();
    else
        SaveDataFile(false);
}

bool EditorCtrlHeld() {
    if (ES().ctrlHeld)
        return ES().ctrlHeld();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void MarkMenuChanged() {
    EditorMarkSettingsChanged();
    M().PoslChanged = true;
}

void MarkMenuChangedAndAutoSave() {
    MarkMenuChanged();
    if (S().AutoSohrTipBl)
        EditorSaveDataFile();
}
