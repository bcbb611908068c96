#include "shell/check_rows.h"

#include "core/model/model.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

QString KitchenStateText(quint8 prim) {
    QString text;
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
    if (recNo < 0 || recNo >= int(rows.size()))
        return QString();
    return CheckRowValue(*rows[size_t(recNo)], field);
}

QString CheckRowValue(const AListZakPr& r, const QString& field) {
    const QString f = field.toLower();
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
