/*
 * Fills and shows the reference lists of the settings pages: staff, stations, establishments, card
 * steps and holders, and menu languages. FillReferenceLists rebuilds each list from TheModel().
 * ShowReferenceItem clamps a row, makes it current and copies that record into the editors
 * belonging to the list, telling lists apart by object name or by comparing with the stored list
 * pointers. The status panel of the main window shows the position only for the station list.
 */
#include "admin/settings/reference_item.h"

#include "admin/cards/card_page.h"

#include "admin/settings/page_controls.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "admin/staff/staff_list.h"
#include "admin/stations/station_list.h"
#include "admin/stations/station_rules.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/base/types.h"
#include "core/settings/settings.h"
#include "shell/main_window.h"
#include "platform/desktop/picture_file.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTreeWidget>

namespace {
void Row(QTreeWidget* list, const QStringList& texts) { list->addTopLevelItem(new QTreeWidgetItem(texts)); }

void SetEditor(QLineEdit* e, const QString& text) {
    if (e)
        e->setText(text);
}

// A photo from the picture folder: a name shorter than 5 characters means
// none; a file that is missing or unreadable clears the entry's name.
void ShowPhoto(QLabel* image, QString& storedName) {
    if (!image)
        return;
    image->clear();
    // Example: "a.png" has five characters and is loaded; a four-character name such as "x.bm"
    // counts as no photo.
    if (storedName.size() < 5)
        return;
    const QImage picture = ReadPictureFile(StoredNameToPath(ThePaths().FotoDir, storedName));
    if (picture.isNull()) {
        // The caller passes the model's own field, so an unreadable file empties the stored name
        // itself, while the box already filled keeps the old text.
        storedName.clear();
        return;
    }
    image->setPixmap(QPixmap::fromImage(picture));
}

void WriteStatus(QTreeWidget* list, int index) {
    TAForm1* w = AForm1();
    if (!w || !w->StatusPanel1)
        return;
    const QString name = list->objectName();
    // Only the station list writes a status; the 0-based index is shown 1-based.
    if (name == QLatin1String("ListViewKuh"))
        w->StatusPanel1->setText(QStringLiteral("Ответственный %1из%2").arg(index + 1).arg(TheModel().ListKuh.size()));
}
} // namespace

void FillReferenceLists(QWidget* root) {
    const Model& m = TheModel();
    ShowStaffList(-1); // the staff panel's list
    FillStationList(StationPanelOfLastBuild().ListViewKuh);
    if (QTreeWidget* list = ThePageControls().database.ListView_BD) {
        list->clear();
        for (const auto& z : m.ListZav)
            Row(list, {z->PREDPR, z->ZAVED, z->INN, z->ADR});
    }
    // The discount steps and the card holders (admin/cards).
    FillCardStepList(root);
    FillCardHolderList(root);
    // The same rows as FillMenuLanguageList builds, without the tooltips.
    if (QTreeWidget* list = ThePageControls().languages.ListView_MY) {
        list->clear();
        for (size_t i = 0; i < m.ListMYzik.size(); ++i) {
            const AListMYzik& y = *m.ListMYzik[i];
            Row(list, {QString::number(i + 1), y.Name, y.Flag, y.Chek});
        }
    }
}

void ShowReferenceItem(int index, QTreeWidget* list) {
    if (!list)
        return;
    QWidget* root = list->window();
    const int count = list->topLevelItemCount();
    // Example: with 3 rows, index 7 becomes 2; an empty list or a negative index only updates the
    // status, with the index raised to 0.
    if (index > count - 1)
        index = count - 1;
    if (count == 0 || index < 0) {
        WriteStatus(list, std::max(index, 0));
        return;
    }
    QTreeWidgetItem* item = list->topLevelItem(index);
    list->scrollToItem(item);
    list->setCurrentItem(item);
    Model& m = TheModel();
    const QString name = list->objectName();
    // The record branches also check the index against their model list before reading it.
    if (name == QLatin1String("ListViewKuh") && size_t(index) < m.ListKuh.size()) {
        const AListKuh& k = *m.ListKuh[size_t(index)];
        // The station list and its editors are the station panel's own.
        const StationPanelControls& p = StationPanelOfLastBuild();
        SetEditor(p.Edit_OtvKuh, k.Povar);
        if (ColorButton* colour = p.Color_Kuh)
            colour->setColor(k.Color);
        SetEditor(p.Edit_IspCvKuhPar, k.Parol);
        SetEditor(p.Edit_Fail_OtK, k.FilChk);
        // Saving the station keeps its printer unless another one is chosen.
        TheStationState().PrinterKuh = k.Printr;
        ShowChosenPrinter(p.Button_Kuh_Print, k.Printr);
    } else if (list == ThePageControls().database.ListView_BD && size_t(index) < m.ListZav.size()) {
        const AListZav& z = *m.ListZav[size_t(index)];
        const DatabasePageControls& d = ThePageControls().database;
        SetEditor(d.Edit_PREDPR, z.PREDPR);
        SetEditor(d.Edit_ZAVED, z.ZAVED);
        SetEditor(d.Edit_INN, z.INN);
        SetEditor(d.Edit_ADR, z.ADR);
    } else if (list == ThePageControls().cards.ListView_DKS) {
        ShowCardStepItem(root, index);
    } else if (list == TheSettingsPageState().ListView_DK) {
        ShowCardHolderItem(root, index);
    } else if (list == ThePageControls().languages.ListView_MY && size_t(index) < m.ListMYzik.size()) {
        AListMYzik& y = *m.ListMYzik[size_t(index)];
        const LanguageListControls& l = ThePageControls().languages;
        SetEditor(l.Edit_NameYzik, y.Name);
        SetEditor(l.Edit_FlagYzik, y.Flag);
        SetEditor(l.Edit_ChekYzik, y.Chek);
        // The flag preview comes after the boxes are filled and reads the same stored name.
        ShowPhoto(l.Image_FlagYzik, y.Flag);
    }
    list->update();
    list->setFocus();
    WriteStatus(list, index);
}
