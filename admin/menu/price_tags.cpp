/*
 * Builds price-tag rows for the selected dish type and hands them to the price-tag printer.
 * Cenniki_TipClick clears the shared row list, asks for a copy count, checks it with
 * PriceTagCopies, and adds one row per on-sale dish on each pass through PriceTagRow. It then
 * passes the printer the row count and PriceTagValue, which the printer calls back with a row
 * index and a variable name. Roubles and kopecks both come from the single rounding in Kopecks, so
 * the two parts match.
 */
#include "admin/menu/price_tags.h"

#include "core/base/program_state.h"
#include "admin/menu/menu_editor.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <cmath>
#include <cstdlib>

namespace {
OwnedList<AListOtch> g_rows;
// The list is registered as program state with g_rows.clear() as its reset.
KAVIO_PROGRAM_STATE(g_rows, g_rows.clear());

// The price in whole kopecks, rounded to the nearest.
qint64 Kopecks(double price) { return std::llround(price * 100.0); }
} // namespace

OwnedList<AListOtch>& PriceTagRows() { return g_rows; }

qint64 RoublesOf(double price) { return Kopecks(price) / 100; }

QString KopecksText(double price) {
    // llabs keeps the remainder non-negative, so -12.34 gives 34 rather than -34; a remainder of 5
    // is padded to "05".
    const qint64 k = std::llabs(Kopecks(price)) % 100;
    return k < 10 ? QStringLiteral("0") + QString::number(k) : QString::number(k);
}

// One row is allocated and appended per call, so n copies of a type with m on-sale dishes give n×m
// rows, in pass order.
void PriceTagRow(const AListBl& dish) {
    auto row = std::make_unique<AListOtch>();
    row->ID = dish.ID;
    row->PokV[0] = dish.Naim_Bl;
    row->PokV[1] = dish.Strih;
    // The portion is truncated toward zero, so 1.75 is printed as "1".
    row->PokV[2] = QString::number(qint64(std::trunc(dish.Porciy)));
    row->PokV[3] = dish.Naim_ED;
    row->PokV[4] = QString::number(RoublesOf(dish.Cena));
    row->PokV[5] = KopecksText(dish.Cena);
    // NotSkid set means discounts are not allowed, so this slot shows No.
    row->PokV[6] = dish.NotSkid ? UiLine(UiLineId::No) : UiLine(UiLineId::Yes);
    row->PokV[7] = QString::number(dish.PostSkid);
    // The raw price is kept beside the text slots so the "cena" variable can format it again.
    row->Cena = dish.Cena;
    row->Kol = dish.KolSL;
    g_rows.push_back(std::move(row));
}

// The printer calls this with row indices from 0 up to the count passed in Cenniki_TipClick.
QVariant PriceTagValue(int at, const QString& name) {
    if (at < 0 || at >= int(g_rows.size()))
        return {};
    const AListOtch& r = *g_rows[size_t(at)];
    const QString n = name.toLower();
    if (n == u"id")
        return r.ID;
    if (n == u"naim_blud")
        return r.PokV[0];
    if (n == u"strihkod")
        return r.PokV[1];
    if (n == u"porciy")
        return r.PokV[2];
    if (n == u"naim_ed")
        return r.PokV[3];
    // Cena is the only price variable formatted from the raw double; CenaRUB and CenaKOP use the
    // stored texts.
    if (n == u"cena")
        return RoundMoneyDotText(r.Cena);
    if (n == u"cenarub")
        return r.PokV[4];
    if (n == u"cenakop")
        return r.PokV[5];
    if (n == u"kolsl")
        return QtyDotText(r.Kol);
    if (n == u"notskid")
        return r.PokV[6];
    if (n == u"postskid")
        return r.PokV[7];
    return {};
}

int PriceTagCopies(const QString& typed) {
    const QString t = typed.trimmed();
    // The lenient reading drops a sign; a count never has one.
    if (t.startsWith(u'-') || t.startsWith(QChar(0x2212)) || t.startsWith(u'+'))
        return -1;
    const double x = ParseFloatLenient(t);
    if (x < 0)
        return -1;
    // For example, " 3.9 " gives 3 and "99.5" gives 99, while "150" gives -1.
    const double n = std::trunc(x);
    return n <= 99 ? int(n) : -1;
}

// The list is cleared before the question, so cancelling or a refused count leaves it empty rather
// than holding the last type's tags.
void Cenniki_TipClick() {
    const int typeRow = SelectedTypeRow();
    Model& m = TheModel();
    // A selection outside ListTip, or none at all, does nothing.
    if (typeRow < 0 || typeRow >= int(m.ListTip.size()))
        return;
    const AListTip& type = *m.ListTip[size_t(typeRow)];
    g_rows.clear();
    ClickBeep();
    QString text = QStringLiteral("1");
    if (!Dialogs().inputQuery(UiLine(UiLineId::PriceTagCount), UiLine(UiLineId::EnterQuantity) + QStringLiteral(": "),
                              text))
        return;
    const int copies = PriceTagCopies(text);
    if (copies < 0)
        return;
    // The copy loop is outer, so each copy holds the whole set of dishes: for 2 copies of dishes A
    // and B the rows are A, B, A, B.
    for (int pass = 0; pass < copies; ++pass)
        for (const auto& dish : type.Bludi)
            if (dish->Blud_Isp)
                PriceTagRow(*dish);
    // Zero copies, or a type with no dish on sale, leaves no rows, and nothing is printed.
    if (g_rows.empty())
        return;
    PriceTagPrinter* printer = PriceTagPrinterService();
    if (!printer)
        return;
    // The title is the price-tags text, the type name and the long server date.
    printer->printPriceTags(UiLine(UiLineId::PriceTags) + QStringLiteral(" ") + type.Naim_Tip + QStringLiteral(" - ") +
                                FormatDateLong(ServerNow()),
                            int(g_rows.size()), PriceTagValue);
}
