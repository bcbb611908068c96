#pragma once
// The rules of the cook-station list that need no screen: the IDs, the
// checks of a new or changed station, adding, saving and deleting, the sort
// and reorder of the list, the row colours and the password mask, the
// ticket template copied into the picture folder, the kitchen sound names,
// and the enable rules of the kitchen page's option boxes.
#include "core/model/records.h"

#include <QString>

struct StationState {
    QString PrinterKuh;  // the printer for the station being edited
    int SortColumn = -1; // the column of the last sort (1..4)
    bool SortDescending = false;
    QString templateFolder; // the folder last chosen for a template
    QString soundFolder;    // the folder last chosen for a sound
};
StationState& TheStationState();
void ResetStationState();

// The ID of a new station: the highest ID + 5 (5 for the first).
qint32 NextStationId();

// The name check of adding (skip -1) and of saving the station at `skip`:
// the refusal's UI line (492 no name, 142 a clash) and its text, or 0 with
// the sanitized name.
struct StationCheck {
    int uiLine = 0;
    QString message;
    QString name;
};
StationCheck CheckStationEntry(const QString& typedName, int skip);

// What the editors hold for a station.
struct StationEntry {
    QString name;
    TColor color = 16777215;
    QString password;
    QString templateFile;
};
// Whether the station colours are in use (the setting or the page's box).
bool StationColoursOn(bool coloursTicked);
// Adds a station after CheckStationEntry passed: the next ID, the colour
// (white without colours), the password's digits, PrinterKuh, the sanitized
// template name, changed. Returns its index.
int AddStation(const StationEntry& entry, bool coloursTicked);
// Saves the editors into the station at `index` by the same rules.
void SaveStation(int index, const StationEntry& entry, bool coloursTicked);
// Removes the station at `index`; every dish of every dish type that named
// it gets station 0, so a later station with the same ID inherits none.
// Returns the removed station's row (ID, IDbd) for the database.
AListKuh DeleteStation(int index);

// A header click: 1 name, 2 password, 3 printer, 4 template, compared as
// upper-cased texts; the same column again reverses. False for column 0 or
// an empty list.
bool SortStations(int column);
// Moves the station at `from` to `to` (-1 or past the end: the end).
bool MoveStation(int from, int to);

// One asterisk per character of the password.
QString PasswordMask(const QString& password);
// The row colour of station `row` with colours on (the colour of the
// station bearing the row's name); 0 without colours.
TColor StationRowColor(int row, bool coloursTicked);

// Copies the chosen template file into the picture folder (made when
// missing) under its sanitized file name; an existing file of that name is
// not overwritten. Returns the stored name, or empty when the chosen file is
// not there (then nothing is copied).
QString CopyStationTemplate(const QString& chosenPath);

// The name a chosen kitchen sound file is kept under: the bare file name when
// it lies in the program folder (compared ignoring case), else the full path.
QString KitchenSoundName(const QString& chosenPath);
// The folder a kitchen sound dialog starts in: the current file's folder, the
// program folder for a bare name or none.
QString KitchenSoundFolder(const QString& current);

// The ticks of the kitchen page that the enable rules read, and what they
// enable.
struct KitchenTicks {
    bool SpisKuh = false;     // Panel_SpisKuh
    bool IspCvKuh = false;    // CheckBox_IspCvKuh
    bool IspCvKuhPar = false; // CheckBox_IspCvKuhPar
    bool OtmKuh = false;      // CheckBox_OtmKuh
    bool BPrimK = false;      // CheckBox_BPrimK
    bool ZakrZak = false;     // CheckBox_ZakrZak
    bool Network = false;     // RadioBox_Seti
    bool ZvukKuh = false;     // CheckBox_ZvukKuh
    int ZakRZakK = 0;         // the chosen leave rule 0..2
};
struct KitchenEnables {
    bool ColorKuh = false;        // Color_Kuh
    bool StationPassword = false; // Edit_IspCvKuhPar
    bool ReadyMarks = false;      // CheckBox_GotBludSoob, CheckBox_IschZakBl
    bool RowColours = false;      // the three row-colour buttons
    bool CloseMessage = false;    // CheckBox_ZakrZakSoob
    bool NotClosing = false;      // RadioBox_ZakRZakK2
    int ZakRZakK = 0;             // the leave rule after the rules ("не закрывать" disabled while chosen: 0)
    bool SoundFiles = false;      // the four sound labels, boxes and buttons
};
KitchenEnables KitchenPageEnables(const KitchenTicks& t);
