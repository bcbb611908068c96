#pragma once
// Services that the shell and the subsystems call in one another, each an
// interface installed once at start by the program (app/work_areas.cpp) or
// by a test. Without one installed the callers keep their own fallback.
// One naming rule: `XxxService()` answers the installed Xxx (not owned;
// nullptr when none is installed) and `InstallXxx(Xxx*)` installs one; the
// registry is shell/services.cpp.
#include "shell/work_area.h"

#include <QString>
#include <QVariant>

#include <functional>

class OrderPanelEvents;
class QAbstractButton;
class QDate;
class QFont;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QWidget;
class Report;
class ReportDataSet;
struct AListBl;
struct AListStol;

// The settings page's own entry, with its access check; the page of the
// settings shown (PageControl_Nastr; -1 without the pages) and showing one;
// the card holder's code box of the discount-card page (Edit_KodKientDK;
// nullptr without it); the lists of the page shown drawn again after the
// refresh changed what they show (nothing when the pages are not built).
enum class ReloadedLists {
    CardHolders, // the card holders were read again
    Reference,   // the reference data was read again
};
class SettingsPage {
public:
    virtual ~SettingsPage() = default;
    virtual void showSettingsPage(bool checkAccess) = 0;
    virtual int shownPage() const { return -1; }
    virtual void showPage(int) {}
    virtual QLineEdit* cardHolderCode() { return nullptr; }
    virtual void repaintReloadedLists(ReloadedLists which) { (void)which; }
};

// The card dialog in its staff-card mode: leaves the card code in PinCode.
class StaffCardDialog {
public:
    virtual ~StaffCardDialog() = default;
    virtual void readStaffCard() = 0;
};

// The service tickets of the current order (CurStol, CurZak), and the store
// of that order before its bill (network mode; false when not stored).
class TicketPrinter {
public:
    virtual ~TicketPrinter() = default;
    virtual void printOrderTickets() = 0;
    virtual bool sendOrderToDb() { return false; }
};

// What the hall's order panel tells the bill and the payment, and what the
// hall redraws for them.
struct OrderPanel {
    bool workerSelected = false; // a worker is chosen in OfficeComboBoxOB
    QString workerCaption;       // its caption
    quint8 workerRole = 0;       // the role stored with it
    int guestIndex = -1;         // the entry of OfficeComboBox_Klient, -1 none
    // What the panel's view follows (shell/order_panel_events.h: the bill
    // went out, the order was paid, the order is to be shown again); none
    // when nobody follows.
    OrderPanelEvents* events = nullptr;
};

// The bill ("Печать Чека") and the payment ("Оплачено") of the current order.
class Payments {
public:
    virtual ~Payments() = default;
    virtual void printBill(const OrderPanel& panel) = 0;
    virtual void payOrder(qint32 table, qint32 order, const OrderPanel& panel) = 0;
};

// What the settings and the back office ask of the hall: its table buttons
// and table list after the table count or the table names changed, the
// worker box after the staff changed, and its order panel after the layout
// settings changed.
class HallLink {
public:
    virtual ~HallLink() = default;
    virtual void recreateTableButtons() = 0; // all buttons anew, the first table chosen
    virtual void hideTableButtons() = 0;     // the buttons of the shown tables hidden
    virtual void paintTableButtons() = 0;    // every button's look again
    virtual void reloadTableList() = 0;      // the settings' list of tables
    virtual void fillStaffCombo() = 0;       // the order panel's worker box
    virtual void layoutOrderPanel() = 0;
    virtual void applyTableHints() = 0; // the tables' hints by the hint settings
    // The handlers of the settings' hall page that act on the hall's own
    // widgets: "Button_PokStoli", "Check_IspFonStol".
    virtual void showTablesClicked() = 0;
    virtual void tableColoursClicked(bool checked) = 0;
    // The table list of the settings (TableListPanel) that the hall page of
    // the settings places among its controls; nullptr when there is none.
    virtual QWidget* tableListPanel() = 0;
    // The table list's worker box (ComboBoxEx_FIO_Rab): an empty entry and
    // the staff.
    virtual void fillTableListWorkers() = 0;
    // The guest box of the order panel (OfficeComboBox_Klient): its items
    // "  1" to "  N" (N = KlientMax), and whether it is shown.
    virtual void rebuildGuestsCombo() = 0;
    virtual void showGuestsCombo(bool shown) = 0;
    // The menu language box (OfficeComboBox_MultiYzik) back on its first entry.
    virtual void showFirstMenuLanguage() = 0;
    // The grid lines of the order view (ListView3) by IspGridLine.
    virtual void applyOrderGridLines() = 0;
    // The font a list of the hall shows now (the application's font without
    // the list): the dish types (ListBox1), the dishes (ListBox2), the order
    // (ListView3).
    enum class List { Types, Dishes, Order };
    virtual QFont listFont(List list) = 0;
    // The settings that shape the hall's screens: the table grid beside the
    // order, the order menu's items, the type list's own menu, the guest box,
    // the order view's grid lines and the touch menu's button.
    virtual void applyInterfaceSettings() = 0;
};

// What the back office and the settings ask of the hall's menu: the menu
// editor's two lists (on the back-office page, built with the hall's menu),
// their fill, the settings' menu handlers (CheckBox_IspFotoBl,
// Check_IspFontUmoltK), the flags of the menu languages, and the dish
// pictures of the picture folder and the database.
class HallMenu {
public:
    virtual ~HallMenu() = default;
    virtual QListWidget* typeCheckList() = 0; // CheckListBox1
    virtual QTreeWidget* dishTable() = 0;     // ListView1
    virtual void fillTypeCheckList(int index) = 0;
    virtual void showTypeDishes(int index) = 0;
    virtual void loadMenuLanguageFlags() = 0;
    // A resized copy of a chosen picture in the picture folder; false (an
    // empty name) when it could not be stored.
    virtual bool storeDishPhoto(const QString& source, int maxHeight, QString& fileName) = 0;
    // The dish's database pictures and cached files; database errors reach
    // the caller.
    virtual void deleteDishPhotos(const AListBl& dish, const QString& fileName) = 0;
};

// The dish dialog in its new-dish mode, for an item off the menu: fills
// `dish` and answers true on OK.
class FreeItemDialog {
public:
    virtual ~FreeItemDialog() = default;
    virtual bool editFreeItem(AListBl& dish) = 0;
};

// The report component of the kitchen and bar tickets (frxReport_ChekKuh)
// and its line data set (frxUserDataSet_Chek), made by the hall's ticket
// printing; the cash desk loads the ticket template (Ost) into it and opens
// it in the layout designer.
class TicketReportSource {
public:
    virtual ~TicketReportSource() = default;
    virtual Report* ticketReport() = 0;
    virtual ReportDataSet* ticketLines() = 0;
};

// The hall's delivery report ("Доставка"), opened from the cash desk's
// report bar.
class DeliveryReportLauncher {
public:
    virtual ~DeliveryReportLauncher() = default;
    virtual void openDeliveryReport() = 0;
};

// The controls of the cash desk's devices on the settings pages, as the
// pages built them (nullptr where a page is not built): each device's use
// box and the controls that follow it.
struct DeviceControls {
    // The fiscal register: Check_IspFisReg enables the driver's controls;
    // with Check_RazrIgnorFisReg too, the ignore box and its two passwords
    // (of the administrator page).
    QAbstractButton* Check_IspFisReg = nullptr;
    QAbstractButton* Check_RazrIgnorFisReg = nullptr;
    QWidget* Button_NastrDriver = nullptr;
    QWidget* Radio_VibFisReg0 = nullptr;
    QWidget* Radio_VibFisReg1 = nullptr;
    QWidget* CheckBox_PechFisRegKasir = nullptr;
    QWidget* Check_IgnorFisReg = nullptr;
    QWidget* Password_IgnorFisReg = nullptr;
    QWidget* Password_IgnorFisReg2 = nullptr;
    // The customer display: Check_IspDispPok enables its driver's controls.
    QAbstractButton* Check_IspDispPok = nullptr;
    QWidget* Radio_VibDispPok0 = nullptr;
    QWidget* Radio_VibDispPok1 = nullptr;
    QWidget* Button_NastrDriverDP = nullptr;
};

// What the settings pages ask of the cash desk: the template designer on one
// of its report components (by component name, e.g. "frxReport_ChekZal"),
// the own setup dialogs of the drivers of its devices, and the enabling of
// the devices' controls by their use boxes.
class CashdeskSetup {
public:
    virtual ~CashdeskSetup() = default;
    virtual void deviceBoxesClicked(const DeviceControls& controls) = 0;
    virtual void openTemplateDesigner(const QString& componentName) = 0;
    virtual void setUpFiscalRegister() = 0;  // "Настройка драйвера" of the register
    virtual void setUpCardTerminal() = 0;    // ... of the bank-card terminal
    virtual void setUpCustomerDisplay() = 0; // ... of the customer display
    // A template file chosen for a settings edit by the rule the start loads
    // it by (the program folder only; a file elsewhere is refused and said).
    virtual void chooseTemplateFile(const QString& title, QLineEdit* edit) {
        (void)title;
        (void)edit;
    }
    // The settings were taken over: the drivers of the devices switched on
    // since are created, as at the start.
    virtual void createSwitchedOnDevices() {}
    // The settings that shape the cash desk's page: the items of its report
    // bars and the commands that empty the cash and the history (local mode).
    virtual void applyInterfaceSettings() {}
    // "Показать" of the administrator page: the day close of cash day `day`,
    // shift `shift` (1 to 4), shown again; what goes wrong is said.
    virtual void showEarlierDayClose(const QDate& day, int shift) {
        (void)day;
        (void)shift;
    }
};

// The customer display facing the guest (nothing is shown while it is off):
// an item with its amount over the total, or two texts with an amount.
class GuestDisplay {
public:
    virtual ~GuestDisplay() = default;
    virtual void showItemAndTotal(const QString& itemText, const QString& totalCaption, double total,
                                  double itemAmount) = 0;
    virtual void showTextsAndAmount(const QString& text1, const QString& text2, const QString& text3,
                                    double amount) = 0;
};

// What the hall prints with the cash desk's report components: the delivery
// check, the delivery report and the guest check's template of the chosen
// menu language.
class HallReports {
public:
    virtual ~HallReports() = default;
    // Prints the delivery check of the order (frxReport_ChekDost) and
    // answers its total; throws when it could not be printed.
    virtual double printDeliveryCheck(AListStol& order) = 0;
    // The delivery report (frxReport_Dost) from the rows of ListOtch with its
    // totals; with splitPay the cash and the cashless parts are shown too.
    virtual void showDeliveryReport(double total, double advances, double cash, bool splitPay) = 0;
    // The guest check (frxReport_ChekZal) from that template file, or from
    // the built-in layout for an empty path; false when the file did not load
    // (the layout in force stays).
    virtual bool useGuestCheckTemplate(const QString& path) = 0;
};

// The returns of goods of the cash desk, opened from the hall's order menu
// ("Возврат блюд"): the checks of the current shift.
class GoodsReturns {
public:
    virtual ~GoodsReturns() = default;
    virtual void openGoodsReturn() = 0;
};

// The report period of the cash desk's reports, for reports outside the cash
// desk (the delivery report of the hall): chooses the period, fills
// ListKasPeriod, and answers true when the caller stops (see
// cashdesk/cash/report_period.h, SelectReportPeriod).
class ReportPeriods {
public:
    virtual ~ReportPeriods() = default;
    virtual bool selectReportPeriod(quint8 askPeriod, quint8 offerGrouping, quint8 withLines, const QString& condition,
                                    quint8 flagD, quint8 flagE, quint8 flagF) = 0;
};

// What the kitchen screen asks of the messages between kitchen and hall:
// the order-ready message of a closed panel (when ZakrZakSoob is on; true
// when one was sent, database errors reach the caller) and the two items of
// a panel's pop-up menu (by the panel's component name).
struct AListKuhn;
class KitchenMessages {
public:
    virtual ~KitchenMessages() = default;
    virtual bool sendReadyOnPanelClose(const AListKuhn& order) = 0;
    virtual void orderReadyClick(const QString& panelName) = 0;
    virtual void comeToKitchenClick(const QString& panelName) = 0;
};

// The sample kitchen panel of the settings' kitchen page: built into the
// page once, shown again with the settings of the page (when the page is
// shown and saved), and its column widths and width stored as the panels'.
class KitchenPreview {
public:
    virtual ~KitchenPreview() = default;
    virtual QWidget* buildPreview(QWidget* parent) = 0;
    virtual void showPreview() = 0;
    virtual void saveColumnWidths() = 0;
};

// The price tags of the back office on the cash desk's price-tag report
// (frxReport_Cenniki over frxUserDataSet_Cenniki, with the template Cenik):
// `rowCount` tags whose variables `value` answers (the row, the name); the
// report takes `reportName`, the common variables, and is previewed or
// printed.
class PriceTagPrinter {
public:
    virtual ~PriceTagPrinter() = default;
    virtual void printPriceTags(const QString& reportName, int rowCount,
                                std::function<QVariant(int row, const QString& name)> value) = 0;
};

// The reports on discount cards, printed with the cash desk's report
// components: the list of the card holders, the purchases of the holder
// with a card code, and the purchases with any card (a period is chosen).
class CardReports {
public:
    virtual ~CardReports() = default;
    virtual void showCardHolderList() = 0;
    virtual void showHolderPurchases(const QString& cardCode) = 0;
    virtual void showCardPurchases() = 0;
};

// The registry: the installed services (not owned); nullptr when none is
// installed.
SettingsPage* SettingsPageService();
void InstallSettingsPage(SettingsPage* service);
StaffCardDialog* StaffCardDialogService();
void InstallStaffCardDialog(StaffCardDialog* service);
TicketPrinter* TicketPrinterService();
void InstallTicketPrinter(TicketPrinter* service);
Payments* PaymentsService();
void InstallPayments(Payments* service);
HallLink* HallLinkService();
void InstallHallLink(HallLink* service);
HallMenu* HallMenuService();
void InstallHallMenu(HallMenu* service);
FreeItemDialog* FreeItemDialogService();
void InstallFreeItemDialog(FreeItemDialog* service);
CashdeskSetup* CashdeskSetupService();
void InstallCashdeskSetup(CashdeskSetup* service);
GuestDisplay* GuestDisplayService();
void InstallGuestDisplay(GuestDisplay* service);
HallReports* HallReportsService();
void InstallHallReports(HallReports* service);
TicketReportSource* TicketReportSourceService();
void InstallTicketReportSource(TicketReportSource* service);
DeliveryReportLauncher* DeliveryReportLauncherService();
void InstallDeliveryReportLauncher(DeliveryReportLauncher* service);
GoodsReturns* GoodsReturnsService();
void InstallGoodsReturns(GoodsReturns* service);
ReportPeriods* ReportPeriodsService();
void InstallReportPeriods(ReportPeriods* service);
KitchenMessages* KitchenMessagesService();
void InstallKitchenMessages(KitchenMessages* service);
KitchenPreview* KitchenPreviewService();
void InstallKitchenPreview(KitchenPreview* service);
PriceTagPrinter* PriceTagPrinterService();
void InstallPriceTagPrinter(PriceTagPrinter* service);
CardReports* CardReportsService();
void InstallCardReports(CardReports* service);
