/*
 * A table pairs each password check box with up to three controls it enables, and every widget is
 * found by object name below the root. Connecting wires each box's toggled signal to its handler,
 * plus two other boxes that rerun a table entry's handler; applying runs every handler once with
 * the boxes as they are.
 */
#include "admin/settings/password_boxes.h"

#include <QAbstractButton>
#include <QWidget>
#include <array>

namespace {
// The password check boxes and the fields each enables.
struct PasswordBox {
    const char* box;
    // Entries listing two names have their third slot value-initialised to nullptr.
    std::array<const char*, 3> fields; // nullptr: no more fields
};
const PasswordBox kPasswordBoxes[] = {
    {"CheckBox_ParolA", {"PasEdit_ParolA", "PasEdit_ParolA2"}},
    {"CheckBox_ParolN", {"PasEdit_ParolN", "PasEdit_ParolN2"}},
    {"CheckBox_ParolZ", {"PasEdit_ParolZ", "PasEdit_ParolZ2"}},
    {"CheckBox_ParolVozvrBl", {"Password_ParolVozvrBl", "Password_ParolVozvrBl2"}},
    {"CheckBox_ParolZakaz", {"Password_ParolZakaz", "Password_ParolZakaz2"}},
    {"CheckBox_ParolUdalBl", {"Password_ParolUdalBl", "Password_ParolUdalBl2"}},
    {"CheckBox_ParolPerenosBl", {"Password_ParolPerenosBl", "Password_ParolPerenosBl2"}},
    {"CheckBox_ParolSkidkObsl", {"Password_ParolSkidkObsl", "Password_ParolSkidkObsl2"}},
    {"CheckBox_ParolUstPrim", {"Password_ParolUstPrim", "Password_ParolUstPrim2"}},
    {"CheckBox_ParolPetChek", {"Password_ParolPetChek", "Password_ParolPetChek2", "CheckBox_VtorPechParol"}},
    {"CheckBox_ParolOpZak", {"Password_ParolOpZak", "Password_ParolOpZak2"}},
    {"Check_IgnorFisReg", {"Password_IgnorFisReg", "Password_IgnorFisReg2"}},
    {"CheckBox_ParolZakProg", {"Password_ParolZakProg", "Password_ParolZakProg2"}},
    {"CheckBox_ParolZakDen", {"Password_ParolZakDen", "Password_ParolZakDen2"}},
};

// An unknown name answers the first entry rather than failing.
const PasswordBox& PasswordBoxOf(const char* box) {
    for (const PasswordBox& p : kPasswordBoxes)
        if (qstrcmp(p.box, box) == 0)
            return p;
    return kPasswordBoxes[0];
}

// A box not found counts as unchecked.
bool Checked(QWidget* root, const char* name) {
    auto* b = root->findChild<QAbstractButton*>(QString::fromLatin1(name));
    return b && b->isChecked();
}

void PasswordBoxClick(QWidget* root, const PasswordBox& p) {
    // Example: Check_IgnorFisReg checked while Check_IspFisReg is unchecked disables both of its
    // password fields.
    bool on = Checked(root, p.box);
    // Paying without the fiscal register needs the register itself switched on.
    if (qstrcmp(p.box, "Check_IgnorFisReg") == 0)
        on = on && Checked(root, "Check_IspFisReg");
    // The loop stops at the first null; a field not found below root is skipped.
    for (const char* field : p.fields)
        if (field == nullptr)
            break;
        else if (QWidget* w = root->findChild<QWidget*>(QString::fromLatin1(field)))
            w->setEnabled(on);
}
} // namespace

void ConnectPasswordCheckBoxes(QWidget* root) {
    if (!root)
        return;
    for (const PasswordBox& p : kPasswordBoxes) {
        if (auto* b = root->findChild<QAbstractButton*>(QString::fromLatin1(p.box)))
            QObject::connect(b, &QAbstractButton::toggled, root, [root, &p] { PasswordBoxClick(root, p); });
    }
    // The fiscal register's own box also decides the fields of paying without it,
    // and the staff-card box runs the handler of the closing password.
    if (auto* b = root->findChild<QAbstractButton*>(QStringLiteral("Check_IspFisReg")))
        QObject::connect(b, &QAbstractButton::toggled, root,
                         [root] { PasswordBoxClick(root, PasswordBoxOf("Check_IgnorFisReg")); });
    if (auto* b = root->findChild<QAbstractButton*>(QStringLiteral("CheckBox_IspPaswPK")))
        QObject::connect(b, &QAbstractButton::toggled, root,
                         [root] { PasswordBoxClick(root, PasswordBoxOf("CheckBox_ParolZakProg")); });
}

void ApplyPasswordCheckBoxes(QWidget* root) {
    if (!root)
        return;
    for (const PasswordBox& p : kPasswordBoxes)
        PasswordBoxClick(root, p);
}
