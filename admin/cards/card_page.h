#pragma once
// The card holders and the accumulative steps on the settings' discount-card
// page: the lists ListView_DK (12 columns after "№") and ListView_DKS with
// their editors, the add, save and delete buttons, the photo, the column
// sort, the manual reset, the search, the reports, the test e-mail, the two
// mailings and the page's enabling rules. `root` is the settings tab (or any
// widget above the page). Holders and steps change memory and the data file
// and, in network mode, KLSKID and NARSKID.
class QTreeWidget;
class QWidget;

// Connects the page's controls (once, when the pages are built).
void ConnectCardPage(QWidget* root);
// The enabling rules of the page, as the page fill runs them.
void RunCardPageRules(QWidget* root);

// The rows of the two lists; `select` is the row selected afterwards (-1
// none, cut to the last row).
void FillCardHolderList(QWidget* root, int select = -1);
void FillCardStepList(QWidget* root, int select = -1);
// The editors filled from holder (step) `index` (the row is selected by the
// caller).
void ShowCardHolderItem(QWidget* root, int index);
void ShowCardStepItem(QWidget* root, int index);

// Handlers (the buttons, the list clicks and the option boxes).
void Button_AddKlientDKClick(QWidget* root);
void Button_RedKlientDKClick(QWidget* root);
void Button_UdalKlientDKClick(QWidget* root);
void Button_FotoKientDKClick(QWidget* root);
void Image_BDblClick(QWidget* root);
void ListView_DKColumnClick(QWidget* root, int column);
void Button_AddNarSkidDKClick(QWidget* root);
void Button_RedNarSkidDKClick(QWidget* root);
void Button_UdalNarSkidDKClick(QWidget* root);
void Button_SbrosNarDKClick(QWidget* root);
void Button_PoiskDKClick(QWidget* root);
void Button_SpisDKClick(QWidget* root);
void Button_OtchetDKClick(QWidget* root);
void Button_TestEmailDKClick(QWidget* root);
void Button_PozdrDKClick(QWidget* root);
void Button_NovostDKClick(QWidget* root);
void CheckBox_IspDKClick(QWidget* root);
void CheckBox_ZakrDanDKClick(QWidget* root);
void CheckBox_SbosAutoNarDKClick(QWidget* root);
