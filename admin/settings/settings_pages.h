#pragma once
// The pages of the settings tab, one module each: every page builds its
// controls (named as the settings table names them), connects its option
// handlers and can run them all once, which the page fill does because
// setting a box from code runs no click handler in Qt.
#include <QString>

class QDateEdit;
class QWidget;
struct TFon;

void BuildMainPage(QWidget* page); // TabSheet_NOsn
void ConnectMainHandlers(QWidget* root);
void RunMainHandlers(QWidget* root);

void BuildCheckPage(QWidget* page); // TabSheet_NChek
void ConnectCheckHandlers(QWidget* root);
void RunCheckHandlers(QWidget* root);

void BuildHallPage(QWidget* page); // TabSheet_NBO
void ConnectHallHandlers(QWidget* root);
void RunHallHandlers(QWidget* root);

void BuildKitchenPage(QWidget* page); // TabSheet_Kuhn
void ConnectKitchenHandlers(QWidget* root);
void RunKitchenHandlers(QWidget* root);
// The two kitchen font buttons: the font dialog titled `title`, preset from
// the stored font; OK stores the dialog's font, Cancel leaves it unchanged.
void ChooseKitchenFont(const QString& title, TFon& fon);

void BuildCardsPage(QWidget* page); // TabSheet_DK
void ConnectCardsHandlers(QWidget* root);
void RunCardsHandlers(QWidget* root);

void BuildAdminPage(QWidget* page); // TabSheet_NAdm
void ConnectAdminHandlers(QWidget* root);
void RunAdminHandlers(QWidget* root);
// The label of the shift box beside the date of a day close, in the UI language.
void ApplyAdminPageLanguage();
// The cash day of the day close shown again (nullptr without the page).
QDateEdit* DayCloseDateBox();

void BuildDatabasePage(QWidget* page); // TabSheet_BD
void ConnectDatabaseHandlers(QWidget* root);
void RunDatabaseHandlers(QWidget* root);

// SetProductStopListControls: the product-based stop list exists in network
// mode only.
void SetProductStopListControls(QWidget* root, bool stopList, bool byDishCount, bool network);

// The network flag the handlers read: RadioBox_Seti when the Database page
// shows it, else the storage mode in force.
bool NetworkTicked(QWidget* root);

// The day-close report controls by the report kind (RadioBox_ZK2 ticked: a
// report template; otherwise a spreadsheet that may be mailed).
void UpdateMailReportControls();
void UpdateMailReportControls(QWidget* root);

// The guests list of the order panel: items "  1" to "  N" (N = KlientMax).
void RebuildGuestsCombo();
