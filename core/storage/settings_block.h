#pragma once
// The settings block of the data file: every setting of TheSettings(), the hall tables
// and the function-key dish IDs of the model, in stored order. One table of
// field descriptors drives both the writer and the reader.
#include "core/base/types.h"

#include <QSize>
#include <span>
#include <variant>
#include <vector>

struct Settings;
struct TFon;
class FieldWriter;
class FieldReader;

enum class SettingKind : quint8 {
    Flag,
    Byte,
    Word,
    Integer,
    Colour, // an integer field holding a TColor
    Real,
    Time,
    Text,                 // limit in SettingField::count
    Font,                 // a TFon record
    WordArray,            // `count` words
    IntegerArray,         // `count` integers
    CheckNumber,          // the model's NomCheta, an integer
    FunctionKeys,         // `count` integers: the dish IDs of the ListBlF slots
    HallTables,           // integer N, then N + 1 table records of ListStolK
    ReservedByte,         // `count` bytes written as 0
    ReservedInteger,      // `count` integers written as 0
    ReservedReal,         // `count` reals written as 0
    ReservedServiceReals, // `count` reals written with NadbObsluzVel
    ReservedText,         // `count` texts written as "2.09zs"
};

using SettingMember =
    std::variant<std::monostate, bool Settings::*, quint8 Settings::*, quint16 Settings::*, qint32 Settings::*,
                 TColor Settings::*, double Settings::*, QString Settings::*, TFon Settings::*,
                 std::span<quint16> (*)(Settings&), std::span<qint32> (*)(Settings&)>;

struct SettingField {
    const char* name; // the setting's name; a short description for the others
    SettingKind kind;
    int count; // text limit, or number of elements of an array or reserved run
    SettingMember member;
};

// The fields of the block in stored order.
const std::vector<SettingField>& SettingsBlockFields();

// Writes the block from TheSettings() and the model. Texts are cut to their limits in
// memory too; the tables above KolStolik are reset before they are written.
void WriteSettingsBlock(FieldWriter& w);

// Reads the block into TheSettings() and the model and applies the reading rules. The
// screen size bounds the on-screen keyboard window. Throws CorruptImage when
// the image ends inside the block (what was read before stays).
void ReadSettingsBlock(FieldReader& r, QSize screen);

// The reading rules alone, on the values in TheSettings() (used by ReadSettingsBlock).
void ApplySettingsReadRules(QSize screen);

// Font style and pitch as the block stores them. In memory TFon::St holds the
// style bits (bold 1, italic 2, underline 4, strike-out 8) and TFon::Pi the
// pitch as 0 default, 1 variable, 2 fixed.
quint8 FontStyleToByte(quint8 style);
quint8 ByteToFontStyle(quint8 stored);
quint8 FontPitchToByte(quint8 pitch);
quint8 ByteToFontPitch(quint8 stored);

inline constexpr quint8 kPitchDefault = 0;
inline constexpr quint8 kPitchVariable = 1;
inline constexpr quint8 kPitchFixed = 2;
