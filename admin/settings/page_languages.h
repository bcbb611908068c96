#pragma once
// The menu languages of the settings' Administrator page: the list
// ListView_MY (number, name, flag file, check template file), the boxes of
// the chosen language, the flag and template pickers (both copied into the
// picture folder) and adding, saving and deleting a language. In network
// mode every change is written to MYZIK at once.
#include <QString>
#include <QtGlobal>

class QGroupBox;
class QWidget;

// Builds the list, the boxes and the buttons into the group Panel_IspMultiYzik.
void BuildMenuLanguageList(QGroupBox* group);
// Rows of ListView_MY from ListMYzik (the selection kept where possible).
void FillMenuLanguageList(QWidget* root);

// The ID a new language gets: the highest + 5 (5 for the first).
qint32 NextMenuLanguageId();
// The message that refuses a name (empty when the name may be used); the
// language at `except` is not compared with itself.
QString MenuLanguageNameError(const QString& name, int except);

void ListView_MYClick(QWidget* root, int row);
void Button_FlagYzikClick(QWidget* root);
void Button_ChekYzikClick(QWidget* root);
void Button_MY_DobavClick(QWidget* root);
void Button_MY_KorrkClick(QWidget* root);
void Button_MY_UdalClick(QWidget* root);
