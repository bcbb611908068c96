#include "admin/menu/dish_import.h"

#include "admin/menu/menu_db.h"
#include "admin/menu/editor_seams.h"
#include "admin/menu/menu_editor.h"
#include "admin/menu/menu_rules.h"
#include "core/base/paths.h"
#include "core/base/storable_number.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/text/card_codes.h"
#include "core/text/numbers.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/spreadsheet/sheet_reader.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <QFileInfo>

#include <cmath>

namespace {

// The import's columns.
enum Column { kName = 1, kPrice, kPortion, kUnit, kRole, kBarcode };

// A number cell as it stands; a text cell read with a comma or a point. A
// number no price or portion can be is unreadable, as ParseDecimalText has it.
std::optional<double> CellNumber(const SheetCell& c) {
    if (c.kind == SheetCell::Kind::Number)
        return StorableNumber(c.number) ? std::optional<double>(c.number) : std::nullopt;
    if (c.kind == SheetCell::Kind::Text)
        return ParseDecimalText(SanitizeSqlText(c.text));
    return std::nullopt;
}

QString CellText(const SheetCell& c) { return SanitizeSqlText(c.text); }

// The role of the row: 0 kitchen to 3 cashier; anything else is the kitchen.
quint8 RoleOf(const SheetCell& c) {
    const std::optional<double> x = CellNumber(c);
    if (!x)
        return 0;
    const double whole = std::trunc(*x);
    return whole >= 0 && whole <= 3 ? quint8(whole) : quint8(0);
}

// "Name (code) - other (its type)" for each imported dish whose barcode
// another dish of the menu carries.
QStringList SharedBarcodes(const AListTip& imported) {
    QStringList out;
    for (const auto& dish : imported.Bludi) {
        if (dish->Strih.isEmpty())
            continue;
        [&] {
            for (const auto& type : TheModel().ListTip)
                for (const auto& other : type->Bludi)
                    if (other.get() != dish.get() && other->Strih == dish->Strih) {
                        out << dish->Naim_Bl + QStringLiteral(" (") + dish->Strih + QStringLiteral(") - ") +
                                   other->Naim_Bl + QStringLiteral(" (") + type->Naim_Tip + QStringLiteral(")");
                        return;
                    }
        }();
    }
    return out;
}

} // namespace

std::vector<std::unique_ptr<AListBl>> DishesFromSheet(const SheetData& sheet) {
    std::vector<std::unique_ptr<AListBl>> dishes;
    for (int row = 1; row <= sheet.rowCount(); ++row) {
        // A cell longer than a dish keeps is cut, so that every row is stored.
        const QString name = CellText(sheet.cell(row, kName)).left(kDishNameLength).trimmed();
        if (name.isEmpty())
            break;
        auto dish = std::make_unique<AListBl>();
        InitNewDish(*dish, true);
        dish->ID = 0;
        dish->Blud_Isp = true;
        dish->Naim_Bl = name;
        dish->Naim_nBl = name;
        dish->Cena = CellNumber(sheet.cell(row, kPrice)).value_or(1);
        // A portion the dish dialog would refuse is read as an unreadable one.
        const std::optional<double> portion = CellNumber(sheet.cell(row, kPortion));
        dish->Porciy = Round3(portion && PortionAllowed(*portion) ? *portion : 100);
        dish->Naim_ED = CellText(sheet.cell(row, kUnit)).left(kUnitNameLength).trimmed();
        dish->ID_ED = FindOrAddUnit(dish->Naim_ED);
        dish->Otvets = RoleOf(sheet.cell(row, kRole));
        dish->Strih = DigitsOnly(sheet.cell(row, kBarcode).text).left(kBarcodeLength);
        dishes.push_back(std::move(dish));
    }
    return dishes;
}

void Import_EClick() {
    if (TheSettings().WorkMode != WorkMode::BackOffice || SharedMenuOn())
        return;
    const int row = SelectedTypeRow();
    Model& m = TheModel();
    if (row < 0 || row >= int(m.ListTip.size()))
        return;
    const QString file =
        // UI line 283: "Открыть Excel файл"
        Dialogs().openFileName(UiLine(UiLineId::OpenExcelFile), ThePaths().ExeDir,
                               QStringLiteral("Excel (*.xls *.xlsx);;All files (*)"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    const int typeRow = SelectedTypeRow();
    if (typeRow != row)
        return;
    AListTip& type = *m.ListTip[size_t(row)];

    SheetData sheet;
    try {
        sheet = ReadFirstSheet(file);
    } catch (const SpreadsheetError& e) {
        ProgramTextId why = ProgramTextId::ImportDamaged;
        switch (e.fault()) {
        case SpreadsheetError::Fault::Unreadable: why = ProgramTextId::ImportFileUnreadable; break;
        case SpreadsheetError::Fault::NotWorkbook: why = ProgramTextId::ImportNotWorkbook; break;
        case SpreadsheetError::Fault::NoSheet: why = ProgramTextId::ImportNoSheet; break;
        case SpreadsheetError::Fault::Damaged:
        case SpreadsheetError::Fault::Other: break;
        }
        qWarning("The dish import did not read %s", e.what());
        ShowInfo(ProgramText(ProgramTextId::ImportNotRead)
                     .arg(QFileInfo(file).fileName() + QStringLiteral(": ") + ProgramText(why)),
                 true);
        return;
    }
    if (sheet.cell(1, kName).text.trimmed().isEmpty()) {
        ShowInfo(ProgramText(ProgramTextId::ImportNothing), true);
        return;
    }
    ClickBeep();
    std::vector<std::unique_ptr<AListBl>> dishes = DishesFromSheet(sheet);

    // The read succeeded: the type's dishes give way to the sheet's.
    WriteMenuChange([&type] {
        for (const auto& old : type.Bludi)
            RemoveDishRow(*old);
    });
    m.ListBlVid.clear(); // the hall's shown dishes may point at the old ones
    type.Bludi = std::move(dishes);
    WriteMenuChange([&type] {
        int pos = 0;
        for (auto& dish : type.Bludi)
            StoreDishRow(*dish, type, ++pos);
    });
    if (HallMenu* menu = HallMenuService())
        menu->showTypeDishes(row);
    MarkMenuChanged();
    const QStringList shared = SharedBarcodes(type);
    if (!shared.isEmpty())
        ShowInfo(ProgramText(ProgramTextId::ImportSameBarcodes).arg(shared.join(QStringLiteral("\n"))), true);
}
