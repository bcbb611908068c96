#pragma once
// Menu languages: the flag selector of the order panel (entry 0 the flag of
// the UI language, then one entry per menu language in list order up to the
// first whose flag file is missing), switching the shown dish names of the
// menu and of the open orders, and the guest check's template of the chosen
// language.
#include "core/base/types.h"

#include <QString>

#include <vector>

class QComboBox;
class TAForm1;

struct MenuLanguageState {
    qint32 MultiYzikId = 0; // ID of the chosen language, 0 = base
    // Entry k of the selector (k >= 1) shows language languageAt[k - 1] of ListMYzik.
    std::vector<int> languageAt;
};
MenuLanguageState& TheMenuLanguageState();
void ResetMenuLanguageState();

// The flag of a menu language in the picture folder (empty when none).
QString MenuLanguageFlagPath(const QString& flag);

// Builds the selector (hidden with IspMultiYzik off or no language; the
// choice then returns to the base language).
void LoadMenuLanguageFlags();
// The selector closed on entry `position`: switches when it differs.
void OfficeComboBox_MultiYzikCloseUp(int position);

// The three steps of a switch (also run once at start).
void ApplyMenuLanguageToDishes();
void ApplyMenuLanguageToOrders();
void ApplyMenuLanguageCheckTemplate();

// The translation of a base name into language `languageId` (first match),
// or an empty text.
QString MenuTranslation(const QString& baseName, qint32 languageId);

// The selector of the order panel; nullptr before it is made.
QComboBox* MenuLanguageSelector();
// Makes the selector in the order panel.
void InstallMenuLanguages(TAForm1& form);
