#pragma once
// The basic value types of the data model, as the files and the database
// store them.
#include <QtGlobal>
#include <QString>

// A point in time: days since 1899-12-30, the fraction is the local time of day.
using TDateTime = double;

// A colour in the Windows order 0x00BBGGRR, stored as it is.
using TColor = quint32;

class QDateTime;

// Conversions between the stored forms and Qt's.
TDateTime ToDateTime(const QDateTime& dt);
QDateTime FromDateTime(TDateTime t);
TDateTime NowDateTime();
