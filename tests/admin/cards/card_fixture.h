#pragma once
// The settings window on its discount-card page, with the Russian UI lines,
// scripted dialogs and helpers that type into the page's boxes, click its
// buttons and put holders and steps into the model.
#include "../settings/settings_fixture.h"

#include "admin/cards/card_page.h"
#include "admin/cards/card_rules.h"
#include "admin/settings/settings_pages.h"
#include "shell/lang/lang.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

class CardPageTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        const QStringList table = BuiltInLangTable(0);
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        TheSettings().IspDK = true;
        TheSettings().SkidDK = true;
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        show();
        if (auto* pages = w<QTabWidget>("PageControl_Nastr"))
            pages->setCurrentWidget(w<QWidget>("TabSheet_DK"));
        holders = w<QTreeWidget>("ListView_DK");
        steps = w<QTreeWidget>("ListView_DKS");
    }

    void type(const char* name, const QString& text) { edit(name)->setText(text); }
    void press(const char* name) {
        auto* b = w<QPushButton>(name);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }
    // A click on row `row` of a list, as the user selects it.
    void pick(QTreeWidget* list, int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr) << row;
        list->setCurrentItem(item);
        emit list->itemClicked(item, 0);
    }
    // Adds a holder through the boxes and "Добавить".
    void addHolder(const QString& name, const QString& code, const QString& address = {}, const QString& mail = {}) {
        type("Edit_FIOKientDK", name);
        type("Edit_KodKientDK", code);
        type("Edit_AdresKientDK", address);
        type("Edit_EmailKientDK", mail);
        press("Button_AddKlientDK");
    }
    void addStep(double sum, int percent) {
        w<QDoubleSpinBox>("SpinEdit_SkidNarDK1")->setValue(sum);
        spin("SpinEdit_SkidNarDK2")->setValue(percent);
        press("Button_AddNarSkidDK");
    }
    // A holder straight into the model (the list shown again).
    AListKlSkid& holder(const QString& name, const QString& code) {
        auto h = std::make_unique<AListKlSkid>();
        h->FIO = name;
        h->Kod = code;
        TheModel().ListKlSkid.push_back(std::move(h));
        FillCardHolderList(root);
        return *TheModel().ListKlSkid.back();
    }
    QStringList column(QTreeWidget* list, int c) const {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    int selected(QTreeWidget* list) const {
        QTreeWidgetItem* item = list->currentItem();
        return item && item->isSelected() ? list->indexOfTopLevelItem(item) : -1;
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const MessageRequest& m : dialogs->messages)
            out << m.text.trimmed();
        return out;
    }

    QTreeWidget* holders = nullptr;
    QTreeWidget* steps = nullptr;
};
