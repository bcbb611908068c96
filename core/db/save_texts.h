#pragma once
// The texts an order's save tells the staff, in the UI language. The program
// installs a provider that gives each in the language of the moment; without
// one (the data core alone) they are the built-in Russian texts. A save takes
// them all on the UI thread (SaveTextsNow), so the statements on a database
// thread never read the language.
#include "core/db/db_connection.h"

#include <QString>

#include <array>
#include <functional>

enum class SaveTextId {
    NoSuchOrder,        // the order to save is not there
    EmptyLine,          // the order holds an empty line
    NoWorker,           // %1 order, %2 table: no waiter chosen
    NoGuests,           // %1 order, %2 table: no number of guests
    OrderLocked,        // %1 order, %2 table: the order may not be changed now
    NoFreePlace,        // %1 order, %2 table: the place is another's and the table has no free one
    KeepsChanging,      // %1 order, %2 table: another workstation keeps changing it
    ProgramFault,       // %1 order, %2 table: an error of the program
    StoppedBy,          // %1 order, %2 table, %3 what the database said (a DbError kind's text)
    SavedAtOtherPlace,  // %1 order, %2 table, %3 the place the order was saved at
    PaidElsewhere,      // %1 order, %2 table: paid at another workstation
    PaidElsewhereAdded, // %1 order, %2 table, %3 the new order, %4 what was added after the payment
    GoneElsewhere,      // %1 order, %2 table: deleted or moved at another workstation
    GoneElsewhereAdded, // %1 order, %2 table, %3 the new order, %4 what was added after that
    DbNoLink,           // the DbError kinds' texts
    DbConflict,
    DbRefused,
    DbFailed,
    DbDuplicate,
};
inline constexpr int kSaveTextCount = int(SaveTextId::DbDuplicate) + 1;

// The built-in Russian texts, up to GoneElsewhereAdded (the DbError kinds
// have their own, DbErrorStaffText); the program's Russian table takes them.
// clang-format off
inline constexpr const char* kRussianSaveTexts[] = {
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
};
// clang-format on

using SaveTextProvider = std::function<QString(SaveTextId)>;
// Installs the provider (an empty function removes it).
void SetSaveTextProvider(SaveTextProvider provider);
bool HasSaveTextProvider();

// Every text of a save in the UI language, as it stood when it was taken.
struct SaveTexts {
    std::array<QString, kSaveTextCount> texts;
    const QString& operator[](SaveTextId id) const { return texts[size_t(id)]; }
    // The text of a DbError's kind.
    const QString& of(DbErrorKind kind) const;
    // A text about order `order` (0..9) of table `table` (0..300), the
    // numbers as the staff count them.
    QString about(SaveTextId id, qint32 table, qint32 order) const;
};
// On the UI thread.
SaveTexts SaveTextsNow();
