/*
 * Thin wrappers the menu editor uses to raise the model's change flags, save the data file and
 * read the Ctrl key. MarkMenuChanged raises both flags, and the auto-save variant also saves when
 * AutoSohrTipBl is set.
 */
#include "admin/menu/editor_seams.h"

#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"

#include <QGuiApplication>

void EditorMarkSettingsChanged() { TheModel().SettingsChanged = true; }

void EditorSaveDataFile() { SaveDataFile(false); }

bool EditorCtrlHeld() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }

void MarkMenuChanged() {
    EditorMarkSettingsChanged();
    TheModel().PoslChanged = true;
}

void MarkMenuChangedAndAutoSave() {
    MarkMenuChanged();
    if (TheSettings().AutoSohrTipBl)
        EditorSaveDataFile();
}
