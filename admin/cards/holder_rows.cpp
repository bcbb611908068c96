/*
 * Builds the rows of the card-holder tree list from the model's holder records. MakeHolderRows
 * reads the yes/no words and the money rounding once into a FillTexts that every row of that call
 * shares. It then makes one HolderRow per holder, which copies only the fields it shows. A row
 * formats a column's text only when display or edit data is asked for, unless a value was set on
 * the item itself, which then wins.
 */
#include "admin/cards/holder_rows.h"

#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"

#include <QDate>
#include <QTreeWidgetItem>

#include <cmath>
#include <memory>

namespace {

// What every row of one fill shares: the photo column's words and the
// rounding of the money columns, as they were at the fill.
struct FillTexts {
    QString yes;
    QString no;
    int rounding = 0;
};

// Takes a day count as TDateTime keeps it and drops the fraction with floor: 2.75 becomes 2, two
// days after the fixed base date, written as day.month.year.
QString DateText(double day) {
    return QDate(1899, 12, 30).addDays(qint64(std::floor(day))).toString(QStringLiteral("dd.MM.yyyy"));
}

class HolderRow : public QTreeWidgetItem {
public:
    HolderRow(int index, const AListKlSkid& h, std::shared_ptr<const FillTexts> texts)
        : number_(index + 1), issued_(h.DatS), name_(h.FIO), address_(h.Adres), phone_(h.Tel), mail_(h.Email),
          birthday_(h.DR), advance_(h.Avans), sum_(h.Summa), sumAfterDiscounts_(h.UtogSm), discount_(h.Skidka),
          photo_(h.Foto.size() > 4), code_(!h.Kod.isEmpty()), texts_(std::move(texts)) {}

    // Only display and edit requests for the 13 list columns are computed here; any other role or
    // column goes to the base item unchanged.
    QVariant data(int column, int role) const override {
        if ((role != Qt::DisplayRole && role != Qt::EditRole) || column < 0 || column >= HolderListColumns)
            return QTreeWidgetItem::data(column, role);
        // A value stored on the item wins over the computed text, so setText on a row after the
        // fill replaces what the row would make.
        QVariant set = QTreeWidgetItem::data(column, role);
        return set.isValid() ? set : QVariant(columnText(column));
    }

private:
    QString columnText(int column) const {
        switch (column) {
        // The shown number counts from one: the holder at index 0 is shown as 1.
        case 0: return QString::number(number_);
        case 1: return DateText(issued_);
        case 2: return name_;
        case 3: return photo_ ? texts_->yes : texts_->no;
        // A birthday value below 10000 is shown as an empty cell rather than as a date.
        case 4: return birthday_ < 10000 ? QString() : DateText(birthday_);
        case 5: return address_;
        case 6: return phone_;
        case 7: return mail_;
        case 8: return code_ ? QStringLiteral("••••") : QString(); // the card code itself is never shown
        case 9: return QString::number(discount_);
        // Money columns use the rounding mode read at the fill, so a later change of that setting
        // does not reach rows already made.
        case 10: return RoundMoneyText(advance_, texts_->rounding);
        case 11: return RoundMoneyText(sum_, texts_->rounding);
        case 12: return RoundMoneyText(sumAfterDiscounts_, texts_->rounding);
        default: return {};
        }
    }

    int number_;
    TDateTime issued_;
    QString name_;
    QString address_;
    QString phone_;
    QString mail_;
    qint32 birthday_;
    double advance_;
    double sum_;
    double sumAfterDiscounts_;
    quint8 discount_;
    bool photo_;
    bool code_;
    std::shared_ptr<const FillTexts> texts_;
};

} // namespace

QList<QTreeWidgetItem*> MakeHolderRows(const OwnedList<AListKlSkid>& holders) {
    auto texts = std::make_shared<FillTexts>();
    texts->yes = UiLine(UiLineId::Yes);
    texts->no = UiLine(UiLineId::No);
    texts->rounding = TheSettings().RoundingMode;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(holders.size()));
    // Each row is created without a parent and has no owner until it is added to a widget; the
    // caller must add or delete every one of them.
    for (size_t i = 0; i < holders.size(); ++i)
        rows.append(new HolderRow(int(i), *holders[i], texts));
    return rows;
}
