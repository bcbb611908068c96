#pragma once
// The font dialog of the settings pages and the copies between it and a
// stored font (TFon).
//
// Height rule: a stored font keeps its size in points (Si) and its height as
// the negative pixel height at 96 dots per inch, He = -(Si * 96 / 72) rounded
// to the nearest pixel. Reading a stored font, Si decides when it is above 0;
// otherwise the pixel height |He| is used.
#include "core/model/records.h"

#include <QFont>
#include <QString>

class QFontDialog;

QFont FonToQFont(const TFon& fon, const QFont& base);
// Name, size, height, pitch and style from the font; the charset and the
// colour (which a Qt font does not carry) stay as they were in `fon`.
void QFontToFon(const QFont& font, TFon& fon);
int FonHeightForSize(int pointSize);

void SetFontDialogFromFon(QFontDialog& dialog, const TFon& fon);
void GetFonFromFontDialog(const QFontDialog& dialog, TFon& fon);

// The four hall font buttons: the dialog titled `title`, preset to `preset`,
// is shown; the font it then holds (also after Cancel) goes into `fon`.
void ChooseHallFont(const QString& title, const QFont& preset, TFon& fon);
