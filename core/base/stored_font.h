#pragma once
// A font as the data file stores it (the settings hold several).
#include "core/base/types.h"

#include <QString>

// Font style bits of a stored font.
enum TFontStyle : quint8 { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A stored font.
struct TFon {
    quint8 Ch = 0; // charset
    TColor Co = 0; // colour
    qint32 He = 0; // height
    QString Na;    // font name
    quint8 Pi = 0; // pitch
    qint32 Si = 0; // size
    quint8 St = 0; // TFontStyle bits
};
