/*
 * A gtest fixture that opens the main form with its settings window on the Database tab over a
 * freshly seeded test database, then gives tests widget lookups and input helpers. SetUpDatabase
 * inserts one establishment, lets a subclass add rows through SetUpEstablishments before reference
 * data loads, then builds the scripted dialogs, the form and the fake camera before showing the
 * page. Every helper finds its widget by object name under root, so root must be set before any of
 * them is called. TearDown destroys the form, camera and dialogs before the base teardown runs.
 */
#pragma once
// The settings window on its Database page, in network mode on a fresh test
// database (skipped without the test server): dialogs scripted, UI lines
// shown as "line N".
#include "core/db/db_fixture.h"

#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/db/network_start.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "platform/camera/fake_camera_source.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

class DatabasePageTest : public dbtest::DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        SetUiLineProvider([](int n) { return QStringLiteral("line %1").arg(n); });
        TheSettings().IspolZvuk = false;
        Sql("insert into ZAVED (ID, PREDPR, ZAVED, INN, ADR) values (1, 'ООО Ромашка', 'Кафе Ромашка', '7701', "
            "'ул. Садовая, 12')");
        SetUpEstablishments();
        ASSERT_TRUE(LoadReferenceData(true, true));
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(1280, 800);
        // Root is read from the page state only after the form exists, and asserted because every
        // lookup helper starts from it.
        root = TheSettingsPageState().root;
        ASSERT_NE(root, nullptr);
        camera = std::make_unique<FakeCameraSource>();
        ASSERT_TRUE(ShowSettingsPage(false));
        auto* pages = w<QTabWidget>("PageControl_Nastr");
        pages->setCurrentWidget(w("TabSheet_BD"));
    }
    // More rows of the test database before the program loads them.
    virtual void SetUpEstablishments() {}

    void TearDown() override {
        // The form goes first, the reverse of the order in which SetUpDatabase created the three
        // objects.
        form.reset();
        camera.reset();
        dialogs.reset();
        dbtest::DbTest::TearDown();
    }

    template <typename T = QWidget>
    T* w(const char* name) {
        T* found = root->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT: a missing name is logged with the name, the test goes on, and
        // nullptr goes back to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) { return w<QLineEdit>(name); }
    void click(const char* name) { w<QAbstractButton>(name)->click(); }
    bool enabled(const char* name) { return w(name)->isEnabled(); }
    QTreeWidget* list() { return w<QTreeWidget>("ListView_BD"); }
    // A click on row `row` of the establishment list.
    void pick(int row) {
        QTreeWidgetItem* item = list()->topLevelItem(row);
        ASSERT_NE(item, nullptr) << row;
        list()->setCurrentItem(item);
        // setCurrentItem alone does not emit itemClicked, so the signal is sent by hand to run the
        // page's click handler.
        emit list()->itemClicked(item, 0);
    }
    void type(const QString& firm, const QString& name, const QString& inn, const QString& adr) {
        edit("Edit_PREDPR")->setText(firm);
        edit("Edit_ZAVED")->setText(name);
        edit("Edit_INN")->setText(inn);
        edit("Edit_ADR")->setText(adr);
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const MessageRequest& r : dialogs->messages)
            out << r.text.trimmed();
        return out;
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<FakeCameraSource> camera; // no camera attached
    std::unique_ptr<TAForm1> form;
    QWidget* root = nullptr;
};
