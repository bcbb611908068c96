/*
 * Helpers the picture makers share: a UI line provider backed by a fixed map, appending order
 * lines, and a return to the program's own lines of a language.
 */
#include "tools/kavio_demo/demo_setup.h"

#include "core/model/records.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "shell/lang/lang.h"

#include <memory>
#include <utility>

void UseDemoUiLines(std::map<int, QString> lines, QString (*otherwise)(int)) {
    SetUiLineProvider([lines = std::move(lines), otherwise](int n) {
        auto it = lines.find(n);
        if (it != lines.end())
            return it->second;
        return otherwise ? otherwise(n) : QString();
    });
}

// The new line is owned by a unique_ptr, so the returned reference stays valid when more lines are
// pushed later.
AListStolB& AddDemoLine(AListStol& order, const QString& name, double kol, double cena) {
    auto line = std::make_unique<AListStolB>();
    InitOrderLine(*line);
    line->ID = 1;
    line->Naim = line->Naim_nBl = name;
    line->Kol = kol;
    line->Cena = cena;
    order.PLStol.push_back(std::move(line));
    return *order.PLStol.back();
}

void UseUiLanguage(QWidget* window, int langIndex) {
    // The provider is cleared first so the built-in lines of the language take effect.
    SetUiLineProvider({});
    SetLanguageRoot(window);
    TheSettings().LangIndex = quint8(langIndex);
    ApplyLanguage(window);
}
