#pragma once
// The settings mode of the main window: entering it (ShowSettingsPage fills
// every control of the pages from its setting), taking the pages back
// (SaveSettingsFromPage, in a fixed order of steps that stops at the
// establishment check and at a refused table-count change), applying what
// shapes the main window (ApplyInterfaceSettings), and the save and apply
// commands.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TAForm1;

// The state of the settings mode beyond the settings themselves.
struct SettingsPageState {
    QWidget* root = nullptr;                 // the settings tab (holds PageControl_Nastr)
    QTabWidget* PageControl_Nastr = nullptr; // the pages on it
    QListWidget* LinkBar_Nastr = nullptr;    // the links beside them
    QLineEdit* Edit_KodKientDK = nullptr;    // the card holder's code (discount-card page)
    QTreeWidget* ListView_DK = nullptr;      // the card holders (discount-card page)
    bool vestiLogShown = true;               // VestiLog when the pages were last shown
    QString pictureFolder;                   // start folder of the picture chooser
    QString soundFolder;                     // start folder of the sound chooser
    QString templateFolder;                  // start folder of the template chooser
    bool cursorHidden = false;
    // The report font as the pages were shown: the item shown (-1 none) and
    // the stored index, which stays while no other font is chosen.
    int reportFontShown = -1;
    qint32 reportFontStored = -1;
};
SettingsPageState& TheSettingsPageState();
void ResetSettingsPageState();

// Builds the settings tab's pages below `tab` and remembers it as the root.
QWidget* BuildSettingsPages(QWidget* tab);

// Enters the settings mode. With `checkAccess` and IspParolN on, the settings
// password (or this installation's service code) is asked; a refusal changes
// nothing. False when refused.
bool ShowSettingsPage(bool checkAccess);

// How a take-back ended.
enum class TakeBackResult {
    Done,
    NoEstablishmentName,
    NoEstablishmentAddress,
    TableCountCancelled, // the question about the table count was cancelled
    OrdersNotWritten,    // network mode: an order could not be written, so no table was emptied
};
TakeBackResult SaveSettingsFromPage();

// The settings that shape the main window, applied to it.
void ApplyInterfaceSettings();

// The save button: takes the page back when the settings tab is shown, then
// refreshes and writes the state and data files.
void SaveButtonClick();
// "Применить": takes the page back and beeps; writes no file.
void ApplyLinkClick();

// Sets SettingsChanged.
void MarkSettingsChanged();
// A reference list of the pages changed: SettingsChanged and PoslChanged.
void MarkReferenceChanged();

// Runs every option handler of the pages once, with the boxes as they are.
void RunAllOptionHandlers(QWidget* root);

// What the start-up does for the settings once the data file is read: the
// main window shaped by the settings (ApplyInterfaceSettings), the file
// choosers starting in the user's documents folder, and the stored skin.
void ApplySettingsAtStart();

// Registers the settings mode with the main window: builds the pages on its
// settings tab and connects the save button.
void RegisterSettingsMode(TAForm1* form);
// The mode entry ShowSettingsPage as the SettingsPage service (installed by
// the program at start, app/work_areas.cpp).
class SettingsPage;
SettingsPage& TheSettingsPage();

class QAbstractItemView;
// Grid lines of an item view (the order table), on or off.
void ApplyGridLines(QAbstractItemView* view, bool on);
