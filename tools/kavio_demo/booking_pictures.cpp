// Pictures of reservations and deliveries: the hall with a booked table and
// its hint, the booking dialog, the delivery dialog and a delivery check
// exported to PDF.
#include "tools/kavio_demo/demo.h"
#include "tools/kavio_demo/demo_setup.h"

#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "hall/delivery/delivery_dialog.h"
#include "hall/delivery/delivery_orders.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/languages/menu_languages.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_view.h"
#include "hall/reservations/booking_dialog.h"
#include "hall/reservations/reservations.h"
#include "hall/tables/table_buttons.h"
#include "platform/report/report_export.h"
#include "shell/main_window.h"
#include "shell/program_state.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>
#include <map>

namespace {

// Hours and guests are cut to quint8, so a value of 256 is stored as 0.
void Book(qint32 id, qint32 table, TDateTime start, int hours, int guests, const QString& note) {
    auto b = std::make_unique<AListBron>();
    b->ID = id;
    b->Stol = table;
    b->DatVrem = start;
    b->Prodolz = quint8(hours);
    b->KGost = quint8(guests);
    b->Prim = note;
    TheModel().ListBron.push_back(std::move(b));
}

// `t` is an index into ListStolK, not a table's number, and that table must already have an order
// at PLStol[0].
AListStolB& AddLine(int t, const QString& name, double kol, double cena) {
    return AddDemoLine(*TheModel().ListStolK[size_t(t)]->PLStol[0], name, kol, cena);
}

// The window with the tool tip that is up painted over it where it shows.
QImage WithToolTip(QWidget& form) {
    // A grab of the form leaves out other top-level windows. So each visible QTipLabel is grabbed
    // on its own and drawn at its global position, mapped into the form's coordinates.
    QImage shot = form.grab().toImage();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) {
            QPainter p(&shot);
            p.drawPixmap(form.mapFromGlobal(w->pos()), w->grab());
        }
    return shot;
}

} // namespace

// The state is reset on entry and before every return. UseDemoUiLines supplies the numbered lines
// listed here and leaves UiLineFallback for all the rest. Each output is chained into ok, so one
// failure does not stop the pictures after it.
bool SaveBookingPictures(const QString& folder) {
    ResetProgramState();
    TheSettings().IspolZvuk = false;
    const std::map<int, QString> lines = {{59, "Столик №"},
                                          {61, "Скидка"},
                                          {62, "Итого"},
                                          {261, "Применить"},
                                          {262, "Отмена"},
                                          {274, "Столики"},
                                          {297, "Примечание"},
                                          {392, "часов"},
                                          {444, "ФИО"},
                                          {445, "Адрес"},
                                          {446, "Телефон"},
                                          {653, "Дата и время"},
                                          {654, "Кол. человек"},
                                          {858, "Доставка"},
                                          {861, "Данные клиента для Доставки"},
                                          {862, "Способ доставки"},
                                          {863, "Бронировать столик"},
                                          {864, "Продолжительность"},
                                          {865, "Показать все"}};
    UseDemoUiLines(lines, UiLineFallback);
    QTemporaryDir exe;
    if (!exe.isValid())
        return false;
    SetExeDir(exe.path());
    const QDir out(folder);
    bool ok = true;
    // The clock is held at one fixed moment for this scope, so the booking times, the hints and
    // the check's date come out the same on every run.
    const TDateTime now = ToDateTime(QDateTime(QDate(2026, 12, 15), QTime(18, 45)));
    ScopedClock clock(now);
    {
        TAForm1 form;
        form.resize(800, 670);
        Settings& s = TheSettings();
        s.KolStolik = 25;
        s.IspBronStol = true;
        s.IspDostavka = true;
        s.Name_Zavd = "Кафе «Уют»";
        CreateTableButtons();
        // Times are counted in days. 15.0 / 1440 is 15 minutes after now, +1 is the same time the
        // next day, and +0.1 is 2 h 24 min later. std::floor(now) + 1 is the midnight that starts
        // the next day. Table 4 gets one booking soon and another a day later.
        Book(1, 4, now + 15.0 / 1440, 3, 6, "Юбилей, у окна");
        Book(2, 4, now + 1, 2, 2, "");
        Book(3, 11, std::floor(now) + 1, 2, 4, "Ночной банкет");
        Book(4, 8, now + 0.1, 1, 3, "");
        AddLine(1, "Борщ украинский", 2, 250);
        AddLine(4, "Чай чёрный", 1, 60);
        form.show();
        form.PageControl1->setCurrentIndex(TAForm1::PageHall);
        SelectTableByIndex(1);
        ApplyTableHints(); // the reservation check marks table 5
        QApplication::processEvents();
        LayoutOrderPanel();
        QApplication::processEvents();
        // The tip is shown at the middle of the button's bottom edge with the button's own tooltip
        // text. It is hidden again after the picture so it does not show up in later grabs.
        TableButton* booked = TheHallWidgets()->TableButtonsN[4];
        QToolTip::showText(booked->mapToGlobal(QPoint(booked->width() / 2, booked->height())), booked->toolTip(),
                           booked);
        QApplication::processEvents();
        ok = WithToolTip(form).save(out.filePath("hall_reservation.png")) && ok;
        QToolTip::hideText();

        // The menu in English, chosen with its flag in the order panel.
        {
            // A type is built by hand with dish IDs 1, 2 and 3, taken from the list size at each
            // push.
            auto tip = std::make_unique<AListTip>();
            tip->ID = 1;
            tip->Naim_Tip = "Супы";
            tip->Tip_Isp = true;
            for (const char* name : {"Борщ", "Солянка", "Уха"}) {
                auto dish = std::make_unique<AListBl>();
                dish->ID = int(tip->Bludi.size()) + 1;
                dish->Naim_Bl = dish->Naim_nBl = QString::fromUtf8(name);
                dish->Cena = 250;
                dish->Blud_Isp = true;
                tip->Bludi.push_back(std::move(dish));
            }
            TheModel().ListTip.push_back(std::move(tip));
            QDir().mkpath(ThePaths().FotoDir);
            QImage flag(24, 16, QImage::Format_RGB32);
            flag.fill(QColor(0, 36, 125));
            QPainter p(&flag);
            p.setPen(QPen(Qt::white, 4));
            p.drawLine(0, 0, 24, 16);
            p.drawLine(24, 0, 0, 16);
            p.setPen(QPen(QColor(207, 20, 43), 2));
            p.drawLine(12, 0, 12, 16);
            p.drawLine(0, 8, 24, 8);
            p.end();
            // The flag is saved in the picture folder under the same file name that the language's
            // Flag field gives next.
            flag.save(ThePaths().FotoDirBS + "en.png", "PNG");
            auto en = std::make_unique<AListMYzik>();
            en->ID = 5;
            en->Name = "English";
            en->Flag = "en.png";
            TheModel().ListMYzik.push_back(std::move(en));
            // Both translations carry ID 5, the same as the language's ID, and a base name that
            // matches a dish. Уха is given no translation.
            for (auto [base, shown] : {std::pair{"Борщ", "Borscht"}, {"Солянка", "Solyanka"}}) {
                auto t = std::make_unique<AListMYBl>();
                t->ID = 5;
                t->Name_Bl = QString::fromUtf8(base);
                t->Name_MY = QString::fromUtf8(shown);
                TheModel().ListMYBl.push_back(std::move(t));
            }
            // An extra order line on table index 1 gets Naim_nBl set to the same base name that
            // the translation entry uses.
            AddLine(1, "Солянка", 1, 250).Naim_nBl = "Солянка";
            s.IspMultiYzik = true;
            LoadMenuLanguageFlags();
            // The selector is moved to index 1 and the close-up handler is called directly with 1.
            // The table is then selected and laid out again before the grab. Afterwards the
            // handler is called with 0 so the pictures that follow are taken with index 0.
            if (QComboBox* selector = MenuLanguageSelector())
                selector->setCurrentIndex(1);
            OfficeComboBox_MultiYzikCloseUp(1);
            SelectTableByIndex(1);
            QApplication::processEvents();
            LayoutOrderPanel();
            QApplication::processEvents();
            ok = form.grab().save(out.filePath("menu_language.png")) && ok;
            OfficeComboBox_MultiYzikCloseUp(0);
        }

        // CurStol is set before the booking dialog is built, and the dialog shows with its
        // show-all box checked.
        TheModel().CurStol = 4;
        {
            // Each dialog lives in its own scope, so it is destroyed after its grab and before the
            // next one is made.
            TAForm16 dialog(&form);
            dialog.CheckBox_PokVse->setChecked(true);
            dialog.show();
            QApplication::processEvents();
            ok = dialog.grab().save(out.filePath("booking_dialog.png")) && ok;
        }
        {
            TAForm15 dialog(&form);
            dialog.Edit_Tel->setText("+7 912 345-67-89");
            dialog.Edit_FIO->setText("Иванов Пётр");
            dialog.Edit_Adr->setText("ул. Мира, 5, кв. 12");
            dialog.Edit_SpDost->setText("Курьер");
            dialog.Edit_Prim->setText("Домофон 12, позвонить за 10 минут");
            dialog.show();
            QApplication::processEvents();
            ok = dialog.grab().save(out.filePath("delivery_dialog.png")) && ok;
        }

        // A delivery check of table 2 from the built-in layout, as a PDF.
        TheModel().CurStol = 1;
        // The delivery entry gets the same phone, name, address and method as the dialog above,
        // with a shorter note. The order on table index 1 is then tied to it through CurDost's ID,
        // along with a check number and the fixed time.
        ApplyDeliveryEntry({"+7 912 345-67-89", "Иванов Пётр", "ул. Мира, 5, кв. 12", "Курьер", "Домофон 12"});
        AListStol& order = *TheModel().ListStolK[1]->PLStol[0];
        order.ID_Dost = TheModel().CurDost->ID;
        order.NChek = 42;
        order.DAT_IZM = now;
        order.IDKL = 1;
        // Any std::exception thrown while filling or exporting the report is printed to stderr and
        // counted as a failure. This keeps the state reset below running.
        try {
            Report& report = TheReportComponents().frxReport_ChekDost;
            FillCheckReport(order, report, false, true);
            ExportPdf(report.Prepare(), out.filePath("delivery_check.pdf"));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "delivery check: %s\n", e.what());
            ok = false;
        }
    }
    ResetProgramState();
    return ok;
}
