#pragma once
// The Database page of the settings (TabSheet_BD): the storage mode, the
// server, database file, user and password with the connection test, the
// options of network mode, the clearing and restoring of old orders, and the
// establishments (establishments.h).
#include <QString>

class QWidget;

// Enables the page's controls, and those of the other pages that need the
// server, by the storage-mode radios.
void SetDbModeControls(QWidget* root);
// The clearing buttons by the date in DateEdit_ClearBD.
void UpdateClearButtons(QWidget* root);

// The page's own fill: the storage mode, server, port and file that the data
// file stores (the choice waiting for the next start, else those in force),
// the database user and password of kavio.conf, the clearing date.
void FillDatabasePage(QWidget* root);
// The page taken back: its options into the settings, the storage mode and
// server as the choice for the next start, the user and password into
// kavio.conf.
void TakeBackDatabasePage(QWidget* root);

// The labels of the database file and user boxes in the UI language in force
// (after each caption pass).
void ApplyDatabasePageLanguage(QWidget* root);

// "Проверить соединение": a temporary connection with the typed values.
void TestConnectionClick(QWidget* root);
// "Фаил": the database file chooser.
void ChooseDatabaseFileClick(QWidget* root);
// "Очистить" and "Восстановить".
void ClearOrdersClick(QWidget* root);
void RestoreOrdersClick(QWidget* root);
