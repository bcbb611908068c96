/*
 * Turns a check row into the texts a report layout asks for by field name, and gives the layout's
 * caption variables in the UI language. KitchenStateText reads the three low bits of Prim. The
 * index overload of CheckRowValue checks the index against ListZakPr and then uses the row
 * overload. LayoutCaptions compares each UI line with built-in table 0 and keeps the layout's own
 * wording while the line is not translated.
 */
#include "shell/check_rows.h"

#include "core/model/model.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "shell/lang/lang.h"

#include <QStringList>

QString KitchenStateText(quint8 prim) {
    QString text;
    // For example, prim 5 gives the served text, two blanks and Later, and prim 3 gives Later /
    // TakeAway with nothing in front.
    if (prim & 4)
        text = UiLine(1082) + QStringLiteral("  "); // "Подано"
    const bool later = prim & 1, away = prim & 2;
    if (later && away)
        text += UiLine(UiLineId::Later) + QStringLiteral(" / ") + UiLine(UiLineId::TakeAway);
    else if (later)
        text += UiLine(UiLineId::Later);
    else if (away)
        text += UiLine(UiLineId::TakeAway);
    return text;
}

QString CheckRowValue(int recNo, const QString& field) {
    const auto& rows = TheModel().ListZakPr;
    // A negative or past-the-end index gives an empty text instead of reading out of range.
    if (recNo < 0 || recNo >= int(rows.size()))
        return QString();
    return CheckRowValue(*rows[size_t(recNo)], field);
}

QString CheckRowValue(const AListZakPr& r, const QString& field) {
    // The name is lower-cased, so "NAM_BLUDO" and "nam_bludo" both match.
    const QString f = field.toLower();
    // The fields are taken as the row holds them: the name from FIO, the price from Dat. Only the
    // quantity is reformatted.
    if (f == u"nam_bludo")
        return r.FIO;
    if (f == u"porc_bludo")
        return r.Porc;
    if (f == u"edizm_bludo")
        return r.EdIzm;
    if (f == u"kol_bludo")
        return QtyDotText(r.Kol);
    if (f == u"summa")
        return r.Sum;
    if (f == u"cena")
        return r.Dat;
    // For example, Prim 1 with Modif "x" gives "\r", the Later text, "\r", "x"; with no state and
    // no modifier the value is empty.
    if (f == u"modif") {
        QString value;
        const QString note = KitchenStateText(r.Prim);
        if (!note.isEmpty())
            value = QStringLiteral("\r") + note;
        if (!r.Modif.isEmpty())
            value += QStringLiteral("\r") + r.Modif;
        return value;
    }
    return QString();
}

namespace {
// Line `line` of the UI language, or `russian` while it reads as the
// Russian table's line (or is empty).
QString LayoutCaption(int line, const char* russian) {
    // Static, so the table is built once, on the first call.
    static const QStringList ru = BuiltInLangTable(0);
    const QString own = UiLine(line).trimmed();
    // A line past the end of the table falls back to the wording only when it is empty.
    if (own.isEmpty() || (line < ru.size() && own == ru[line].trimmed()))
        return QString::fromUtf8(russian);
    return own;
}
} // namespace

std::vector<std::pair<const char*, QString>> LayoutCaptions() {
    return {
        {"Txt_Stol", LayoutCaption(59, "Столик №")},
        {"Txt_Klient", LayoutCaption(154, "Посетителей")},
        {"Txt_Chet", LayoutCaption(60, "Счёт №")},
        {"Txt_Naim", LayoutCaption(44, "Наименование")},
        {"Txt_Kol", LayoutCaption(45, "Кол")},
        {"Txt_Cena", LayoutCaption(46, "Цена")},
        {"Txt_Summa", LayoutCaption(47, "Сумма")},
        {"Txt_DK", LayoutCaption(476, "Дисконтная карта") + QLatin1Char(':')},
        {"Txt_Skidka", LayoutCaption(61, "Скидка")},
        {"Txt_Obsl", LayoutCaption(413, "Обслуживание")},
        {"Txt_Avans", LayoutCaption(1083, "Аванс / Бонус")},
        {"Txt_KOplate", LayoutCaption(1201, "К оплате")},
        {"Txt_Nal", LayoutCaption(855, "Наличные")},
        {"Txt_Sdacha", LayoutCaption(976, "Сдача")},
        {"Txt_Sozd", LayoutCaption(917, "Заказ создан") + QLatin1Char(':')},
    };
}
