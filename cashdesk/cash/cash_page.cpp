#include "cashdesk/cash/cash_page.h"

#include "core/base/program_state.h"
#include "cashdesk/cash/cash_movements.h"
#include "cashdesk/cash/day_close.h"
#include "cashdesk/cash/goods_return.h"
#include "cashdesk/cash/report_period.h"
#include "core/base/types.h"
#include "core/db/db_common.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "shell/main_window.h"
#include "shell/enable_by_option.h"
#include "shell/services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSizePolicy>
#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Each button reads the UI line of its hint; `text` is the design caption
// shown until a language is applied.
struct PageButton {
    const char* name;
    int line;
    const char* text;
    void (*handler)();
};

// The places of the buttons in kButtons.
enum ButtonPlace : size_t { ZakritKassa, PodscKass, IzyatDeneg, VnesenDeneg, VozvratBl, OchistKass, OchistIstor };

const PageButton kButtons[] = {
    {"Zakrit_Kassa", 496, "Закрытие кассового дня", &Zakrit_KassaClick},
    {"Podsc_Kass", 221, "Подсчитать кассу", &Podsc_KassClick},
    {"Izyat_DenegSredstv", 1025, "Изъятие денежных средств из кассы", &Izyat_DenegSredstvClick},
    {"Vnesen_DenegSredstv", 1061, "Внесение денежных средств в кассу", &Vnesen_DenegSredstvClick},
    {"Vozvrat_Bl", 1453, "Возврат блюд", &Vozvrat_BlClick},
    {"Ochist_Kass", 222, "Очистить кассу", &Ochist_KassClick},
    {"Ochist_Istor", 223, "Очистить историю заказов", &Ochist_IstorClick},
};

// The panel and the buttons of the page as its last build made them, the
// buttons in the order of kButtons (the window owns them).
struct BuiltPage {
    QPointer<QWidget> panel;
    std::array<QPointer<QToolButton>, std::size(kButtons)> buttons;
};
BuiltPage& BuiltCashPage() {
    static BuiltPage page;
    return page;
}
KAVIO_PROGRAM_STATE(page, BuiltCashPage() = {});

// The button at `place` of the page built in `form`; nullptr when it has none.
QToolButton* ButtonOf(const TAForm1& form, size_t place) {
    QToolButton* b = BuiltCashPage().buttons[place];
    return b && form.isAncestorOf(b) ? b : nullptr;
}

class Services final : public GoodsReturns, public ReportPeriods {
public:
    void openGoodsReturn() override { OpenGoodsReturn(); }
    bool selectReportPeriod(quint8 askPeriod, quint8 offerGrouping, quint8 withLines, const QString& condition,
                            quint8 flagD, quint8 flagE, quint8 flagF) override {
        return SelectReportPeriod(askPeriod, offerGrouping, withLines, condition, flagD, flagE, flagF);
    }
};

} // namespace

void BuildCashClosePage(TAForm1& form) {
    QWidget* page = form.TabSheet_Zakr_Kass;
    if (!page || (BuiltCashPage().panel && page->isAncestorOf(BuiltCashPage().panel)))
        return;
    auto* panel = new QWidget(page);
    BuiltCashPage().panel = panel;
    panel->setObjectName(QStringLiteral("Panel_KassaKnopki"));
    // The panel never widens the window; its buttons stand two to a row, so
    // that their captions stay whole beside the report bars.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* grid = new QGridLayout(panel);
    int at = 0;
    for (const PageButton& b : kButtons) {
        auto* button = new QToolButton(panel);
        BuiltCashPage().buttons[size_t(at)] = button;
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(QString::fromUtf8(b.text));
        button->setMinimumHeight(48);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QObject::connect(button, &QToolButton::clicked, panel, [h = b.handler] { h(); });
        grid->addWidget(button, at / 2, at % 2);
        ++at;
    }
    auto* box = qobject_cast<QBoxLayout*>(page->layout());
    if (!box && !page->layout()) {
        box = new QVBoxLayout(page);
        box->addStretch(1);
    }
    if (box)
        box->insertWidget(0, panel);
}

std::vector<QWidget*> CashClosePageHintedButtons() {
    std::vector<QWidget*> buttons;
    for (size_t place : {ZakritKassa, PodscKass, OchistKass, OchistIstor})
        if (QToolButton* b = BuiltCashPage().buttons[place])
            buttons.push_back(b);
    return buttons;
}

void ApplyCashClosePageLanguage(TAForm1& form) {
    for (size_t place = 0; place < std::size(kButtons); ++place) {
        QToolButton* button = ButtonOf(form, place);
        const QString line = UiLine(kButtons[place].line);
        // A table without the line keeps the caption the button has.
        if (button && !line.isEmpty())
            button->setText(line);
    }
}

void EnableCashMovements(TAForm1& form) {
    for (size_t place : {IzyatDeneg, VnesenDeneg})
        EnableByOption(ButtonOf(form, place), TheSettings().RazrIzyt_Deneg, 1024, 209);
}

void ApplyCashClosePageSettings(TAForm1& form) {
    const bool network = IsNetworkMode();
    for (size_t place : {OchistKass, OchistIstor})
        if (QToolButton* button = ButtonOf(form, place))
            button->setVisible(!network);
}

namespace {
Services& CashServices() {
    static Services services;
    return services;
}
KAVIO_PROGRAM_STATE_KEPT(services, "the program's own service object: the cash page's services");
} // namespace

GoodsReturns& TheGoodsReturns() { return CashServices(); }
ReportPeriods& TheReportPeriods() { return CashServices(); }
