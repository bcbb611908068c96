#pragma once
// The establishment list of the Database page (ListView_BD) and its commands:
// add, edit, make current ("Сменить" or a double click) and delete, which
// removes the establishment's orders batch by batch on Timer6 while a modal
// progress dialog shows how far it is. The commands work on the database the
// program is connected to now (network mode in force and the connection
// open), whatever the page's radios show.
class QWidget;

void ConnectEstablishmentHandlers(QWidget* root);

void AddEstablishmentClick(QWidget* root);
void EditEstablishmentClick(QWidget* root);
void SwitchEstablishmentClick(QWidget* root);
void DeleteEstablishmentClick(QWidget* root);

// Orders deleted per tick of the removal.
inline constexpr int kDeleteBatch = 10;
