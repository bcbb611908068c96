/*
 * Builds and refreshes the one sample panel of the settings page, filling it from the current
 * settings with random sample values. BuildKitchenPreview creates it once and fills it through
 * ShowKitchenPanelPreview. Each fill records in Shown which column held each stored width, how
 * wide that column was and how wide the panel was. SaveKitchenColumnWidths compares the panel
 * against that record and writes back only what differs. A save therefore needs a prior fill, or
 * nothing matches the record and every width present is stored.
 */
#include "kitchen/kitchen_preview.h"

#include "core/base/program_state.h"
#include "core/base/types.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "kitchen/kitchen_panel.h"
#include "kitchen/kitchen_screen.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRandomGenerator>
#include <QTableWidget>

#include <array>

namespace {

// A QPointer becomes null once the panel is destroyed, so the next BuildKitchenPreview builds a
// new sample instead of answering a dangling pointer.
QPointer<KitchenPanel>& Sample() {
    static QPointer<KitchenPanel> panel;
    return panel;
}
KAVIO_PROGRAM_STATE(panel, Sample() = nullptr);

// What the sample showed when it was last built: per stored width its
// column (-1 absent) and that column's width, and the panel's width. A save
// stores only what the cook changed since.
struct ShownWidths {
    // Slot i follows the order of ShirKolK and of the `present` arrays: check, name, portion,
    // quantity, station, note, modifier. A panel width of -1 means nothing has been shown yet.
    std::array<int, 7> column{-1, -1, -1, -1, -1, -1, -1};
    std::array<int, 7> width{};
    int panel = -1;
};
ShownWidths& Shown() {
    static ShownWidths shown;
    return shown;
}
KAVIO_PROGRAM_STATE(shown, Shown() = ShownWidths{});

// Both ends are included, because bounded excludes its upper bound: Random(1, 15) yields 1 to 15.
int Random(int low, int high) { return int(QRandomGenerator::global()->bounded(low, high + 1)); }

// Sample cells are enabled and selectable but not editable, so the cook cannot type into the
// sample rows.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Only the first call uses `parent`; later calls return the existing sample even when given
// another parent.
KitchenPanel* BuildKitchenPreview(QWidget* parent) {
    if (!Sample()) {
        Sample() = new KitchenPanel(QStringLiteral("ExPanel_NK"), QStringLiteral("ListView_NK"), parent);
        Sample()->setFixedHeight(180);
        ShowKitchenPanelPreview();
    }
    return Sample();
}

KitchenPanel* KitchenPreviewPanel() { return Sample(); }

QString BuildPanelCaptionSample() {
    const Settings& s = TheSettings();
    QString text;
    if (s.PokZaved)
        text = s.Name_Zavd + QStringLiteral(" - ");
    text += s.NadZ.trimmed() + QLatin1Char(' ') + QString::number(Random(1, 15));
    const int order = Random(0, 2);
    if (order != 0)
        text += QLatin1Char('.') + QString::number(order + 1);
    if (s.Klient || s.IspDanBO)
        text += QStringLiteral("  -  ");
    if (s.Klient)
        text += QString::number(Random(2, 6));
    if (s.Klient && s.IspDanBO)
        text += QStringLiteral(", ");
    if (s.IspDanBO)
        text += QStringLiteral("Snake");
    if (s.PokTimSozd)
        text += QStringLiteral("  (") + FormatTimeHMS(NowDateTime()) + QLatin1Char(')');
    return text;
}

void ShowKitchenPanelPreview() {
    KitchenPanel* p = Sample();
    if (!p)
        return;
    const Settings& s = TheSettings();
    // The stored width is clamped to 100..1000, so a damaged setting cannot produce an unusable
    // sample.
    p->setFixedWidth(std::clamp<int>(s.ShirPanK, 100, 1000));
    QFont captionFont = KitchenHeaderFont();
    captionFont.setBold(true);
    p->Caption->setFont(captionFont);
    // A font sized in pixels has no point size; 9 points stands in for it, so the caption is then
    // 36 pixels high.
    const int size = captionFont.pointSize() > 0 ? captionFont.pointSize() : 9;
    p->setCaptionHeight(4 * size);

    // The header from sample values.
    const QString time =
        s.PokTimSozd ? QStringLiteral("  (") + FormatTimeHMS(NowDateTime()) + QLatin1Char(')') : QString();
    qint32 table = 0, order = 0, guests = 0;
    if (s.StolHV) {
        table = Random(1, 15);
        order = Random(0, 2);
        guests = s.Klient ? Random(2, 6) : 0;
    }
    // SetKitchenPanelHeader returns whether the colour band is shown; only then does the band get
    // a random palette colour.
    const bool band = SetKitchenPanelHeader(*p, table, order, guests, UiLine(UiLineId::Waiter), time,
                                            s.StolHV ? QString() : BuildPanelCaptionSample());
    if (band)
        p->setBandColor(KuhnPanelColors[size_t(Random(0, int(KuhnPanelColors.size()) - 1))]);

    // Columns and seven sample rows.
    QTableWidget* list = p->List;
    // BuildKitchenColumns also clears the rows, so the sample rows are inserted from row 0 on
    // every fill.
    BuildKitchenColumns(list);
    const KitchenColumns cols = KitchenColumnLayout();
    static const int portions[] = {50, 100, 150, 200};
    for (int i = 0; i < 7; ++i) {
        list->insertRow(i);
        // Random(1, 5) <= 3 ticks a row with a chance of 3 in 5.
        const bool ticked = Random(1, 5) <= 3;
        const QString name = UiLine(UiLineId::ItemName) + QString::number(i + 1);
        if (cols.check >= 0) {
            QTableWidgetItem* box = Cell(QString());
            box->setFlags(box->flags() | Qt::ItemIsUserCheckable);
            box->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
            list->setItem(i, cols.check, box);
        }
        list->setItem(i, cols.name, Cell(name));
        // With a portion column the quantity is i+1 plus 0..9. Example: i = 2 and a draw of 4 give
        // 7; with KolonPorcVid 2 a 150 portion then shows 1050.
        const int quantity = cols.portion >= 0 ? i + 1 + Random(0, 9) : 1;
        if (cols.portion >= 0) {
            const int portion = portions[Random(0, 3)];
            QString text = QString::number(s.KolonPorcVid == 2 ? portion * quantity : portion);
            if (s.PorcEdIzm)
                text += QStringLiteral(" gramm");
            list->setItem(i, cols.portion, Cell(text));
        }
        list->setItem(i, cols.quantity, Cell(QString::number(quantity)));
        if (cols.station >= 0) {
            const auto& stations = TheModel().ListKuh;
            list->setItem(
                i, cols.station,
                Cell(stations.empty() ? QString() : stations[size_t(Random(0, int(stations.size()) - 1))]->Povar));
        }
        // Ticked rows get no note, which matches a real dish marked ready, whose note
        // MarkDishReady clears.
        if (cols.note >= 0 && !(cols.check >= 0 && ticked)) {
            // "Добавлено" or "Уменьшено"
            const QString change = UiLine(Random(340, 341)) + QLatin1Char(' ') + QString::number(Random(1, 3));
            list->setItem(i, cols.note, Cell(change + QLatin1Char(' ') + KitchenStateText(quint8(Random(0, 7)))));
        }
        list->setItem(i, cols.modifier,
                      Cell(Random(0, 1) ? UiLine(UiLineId::Modifier) + QString::number(Random(1, 9)) : QString()));
    }
    // Painting comes after the note and station cells are filled, because the row colour is
    // derived from their text.
    PaintKitchenRows(list);
    if (s.AvtoShir)
        list->resizeColumnsToContents();
    // The record is taken after any automatic widths are applied, so widths set by the rules are
    // not later saved as the cook's choice.
    ShownWidths& shown = Shown();
    const int present[] = {cols.check, cols.name, cols.portion, cols.quantity, cols.station, cols.note, cols.modifier};
    for (size_t i = 0; i < shown.column.size(); ++i) {
        shown.column[i] = present[i];
        shown.width[i] = present[i] >= 0 ? list->columnWidth(present[i]) : 0;
    }
    shown.panel = p->width();
}

// Writes each width that differs from the record into its ShirKolK slot, clamped to 0..65535, and
// updates the record so a second save writes nothing new. Example: the name column was shown at
// 180 and the cook drags it to 220, so ShirKolK[1] becomes 220. The panel width goes to ShirPanK
// the same way, clamped to at least 1.
void SaveKitchenColumnWidths() {
    KitchenPanel* p = Sample();
    if (!p)
        return;
    Settings& s = TheSettings();
    const KitchenColumns cols = KitchenColumnLayout();
    const int present[] = {cols.check, cols.name, cols.portion, cols.quantity, cols.station, cols.note, cols.modifier};
    QTableWidget* list = p->List;
    // A width the sample took from its own rules (a design width grown to
    // the head, the bounds of a column, automatic widths) is not the cook's
    // choice: the stored width stays until the cook drags the column.
    ShownWidths& shown = Shown();
    for (size_t i = 0; i < s.ShirKolK.size(); ++i) {
        // A column the current layout lacks, or that the list does not have yet, keeps its stored
        // width.
        if (present[i] < 0 || present[i] >= list->columnCount())
            continue;
        const int width = list->columnWidth(present[i]);
        if (shown.column[i] == present[i] && shown.width[i] == width)
            continue;
        s.ShirKolK[i] = quint16(std::clamp(width, 0, 65535));
        shown.column[i] = present[i];
        shown.width[i] = width;
    }
    if (p->width() != shown.panel) {
        s.ShirPanK = quint16(std::clamp(p->width(), 1, 65535));
        shown.panel = p->width();
    }
}
