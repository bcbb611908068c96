#include "core/db/save_texts.h"

#include "core/base/program_state.h"

namespace {

SaveTextProvider& Provider() {
    static SaveTextProvider provider;
    return provider;
}
// Back to the built-in texts, after the shell's language reset.
void ResetSaveTextProvider() { Provider() = {}; }
KAVIO_PROGRAM_RESET(ResetSaveTextProvider, kResetRankShell + 40);
KAVIO_PROGRAM_STATE_BY(provider, ResetSaveTextProvider);

// clang-format off
const char* const kRussian[kSaveTextCount] = {
    "Такого заказа нет.",
    "В заказе пустая строка.",
    "Не сохранён заказ %1 стола %2: не выбран официант.",
    "Не сохранён заказ %1 стола %2: не указано число гостей.",
    "Не сохранён заказ %1 стола %2: заказ сейчас нельзя изменять.",
    "Не сохранён заказ %1 стола %2: на этом месте уже открыт заказ другого рабочего места, а свободного места у стола нет.",
    "Не сохранён заказ %1 стола %2: другое рабочее место всё время меняет этот заказ.",
    "Не сохранён заказ %1 стола %2: ошибка программы.",
    "Не сохранён заказ %1 стола %2: %3",
    "Заказ %1 стола %2 уже открыт на другом рабочем месте. Ваш заказ сохранён как заказ %3.",
    "Заказ %1 стола %2 оплачен на другом рабочем месте.",
    "Заказ %1 стола %2 оплачен на другом рабочем месте. Добавленное после оплаты записано новым заказом %3: %4.",
    "Заказ %1 стола %2 удалён или перенесён на другом рабочем месте.",
    "Заказ %1 стола %2 удалён или перенесён на другом рабочем месте. Добавленное после этого записано новым заказом %3: %4.",
    nullptr, nullptr, nullptr, nullptr, // the DbError kinds' own texts
};
// clang-format on

QString BuiltIn(SaveTextId id) {
    switch (id) {
    case SaveTextId::DbNoLink: return DbErrorStaffText(DbErrorKind::Connection);
    case SaveTextId::DbConflict: return DbErrorStaffText(DbErrorKind::Conflict);
    case SaveTextId::DbRefused: return DbErrorStaffText(DbErrorKind::Refused);
    case SaveTextId::DbFailed: return DbErrorStaffText(DbErrorKind::Other);
    default: return QString::fromUtf8(kRussian[size_t(id)]);
    }
}

} // namespace

void SetSaveTextProvider(SaveTextProvider provider) { Provider() = std::move(provider); }
bool HasSaveTextProvider() { return bool(Provider()); }

const QString& SaveTexts::of(DbErrorKind kind) const {
    switch (kind) {
    case DbErrorKind::Connection: return (*this)[SaveTextId::DbNoLink];
    case DbErrorKind::Conflict: return (*this)[SaveTextId::DbConflict];
    case DbErrorKind::Refused: return (*this)[SaveTextId::DbRefused];
    case DbErrorKind::Other: break;
    }
    return (*this)[SaveTextId::DbFailed];
}

QString SaveTexts::about(SaveTextId id, qint32 table, qint32 order) const {
    return (*this)[id].arg(QString::number(order + 1), QString::number(table + 1));
}

SaveTexts SaveTextsNow() {
    SaveTexts t;
    for (int i = 0; i < kSaveTextCount; ++i) {
        const auto id = SaveTextId(i);
        QString text = Provider() ? Provider()(id) : QString();
        t.texts[size_t(i)] = text.isEmpty() ? BuiltIn(id) : text;
    }
    return t;
}
