/*
 * Looks up the program's short UI texts by language code and ProgramTextId in a static table built
 * into the program. ProgramText takes the language from the settings and hands its code to
 * ProgramTextIn. ProgramTextIn searches kLanguages with Find and, when the code has no table,
 * searches again with the code FallbackCode picks. The tables are read-only and shared by all
 * callers, so the lookups keep no state and may be called in any order. Each text is converted
 * into a new QString on every call.
 */
#include "shell/lang/program_texts.h"

#include "core/settings/settings.h"
#include "shell/lang/lang.h"

#include <array>

namespace {

// Sizes every language's table to the ids from the first through DbUserLabel. The entries are
// positional: the n-th string of a list is the text for the id whose value is n, so inserting an
// id before DbUserLabel shifts which string each later id reaches.
constexpr int kTextCount = int(ProgramTextId::DbUserLabel) + 1;
using Texts = std::array<const char*, kTextCount>;

// One built-in language: its code and its texts. Find returns the first entry whose code matches,
// so a code listed twice would leave the second entry unreachable.
struct Language {
    // Compared to the requested code exactly, case included, as Latin-1 text; "ru" matches but
    // "RU" does not.
    const char* code;
    // Indexed by size_t(id) in ProgramTextIn. The strings have static storage, so pointers into
    // them stay valid for the whole run.
    Texts texts;
};

// clang-format off
const Language kLanguages[] = {
    {"ru", {"Этой возможности в программе пока нет.",
            "Включается на странице «%2»: «%1».",
            "«%1» включено в настройках после запуска программы: устройство будет подключено при следующем запуске. Перезапустите программу.",
            "Типов блюд ещё нет. Добавьте первый тип клавишей Ins или через меню правой кнопки мыши.",
            "В этом типе ещё нет блюд. Добавьте первое блюдо клавишей Ins или через меню правой кнопки мыши.",
            "Чек № %1 не найден среди закрытых чеков.",
            "Чеки открытой смены возвращаются в зале: меню заказа, «Возврат блюд».",
            "Файл сохранён: %1",
            "Камера «%1» недоступна: фото-логирование выключено до следующего запуска программы.",
            "Файл не прочитан, блюда типа не изменены: %1",
            "В первой ячейке файла ничего нет: блюда типа не изменены.",
            "Этот штрих-код уже есть у другого блюда: %1",
            "Табель не записан в базу данных: %1",
            "Адрес E-mail «%1» не подходит: в нём должен быть один адрес без пробелов, запятых и точек с запятой.",
            "Через неделю после дня рождения",
            "Нет связи с сервером базы данных.",
            "Эти данные сейчас изменяет другое рабочее место.",
            "Сервер базы данных отклонил изменение.",
            "Ошибка базы данных.",
            "Эти блюда чека уже возвращены: возврат не оформлен, деньги не выдаются. Закройте окно и найдите чек снова, чтобы увидеть, что осталось вернуть.",
            "Файл базы данных",
            "Пользователь"}},
    {"en", {"This feature is not in the program yet.",
            "Enabled on the \"%2\" page: \"%1\".",
            "\"%1\" was switched on in the settings after the program started: the device is connected at the next start. Restart the program.",
            "There are no dish types yet. Add the first type with the Ins key or the right-click menu.",
            "This type has no dishes yet. Add the first dish with the Ins key or the right-click menu.",
            "Check No. %1 is not among the closed checks.",
            "Checks of the open shift are returned in the hall: the order menu, \"Return of dishes\".",
            "File saved: %1",
            "The camera \"%1\" is not available: the photo log is off until the program starts again.",
            "The file was not read; the dishes of the type are unchanged: %1",
            "The first cell of the file is empty: the dishes of the type are unchanged.",
            "Another dish already has this barcode: %1",
            "The time sheet was not written to the database: %1",
            "The e-mail address \"%1\" cannot be used: it must be one address without blanks, commas or semicolons.",
            "A week after the birthday",
            "There is no connection to the database server.",
            "Another workstation is changing this data right now.",
            "The database server refused the change.",
            "Database error.",
            "These dishes of the check have been returned already: the return was not made and no money is paid out. Close the window and find the check again to see what is left to return.",
            "Database file",
            "User"}},
    {"uk", {"Цієї можливості в програмі поки немає.",
            "Вмикається на сторінці «%2»: «%1».",
            "«%1» увімкнено в налаштуваннях після запуску програми: пристрій буде підключено під час наступного запуску. Перезапустіть програму.",
            "Типів страв ще немає. Додайте перший тип клавішею Ins або через меню правої кнопки миші.",
            "У цьому типі ще немає страв. Додайте першу страву клавішею Ins або через меню правої кнопки миші.",
            "Чек № %1 не знайдено серед закритих чеків.",
            "Чеки відкритої зміни повертаються в залі: меню замовлення, «Повернення страв».",
            "Файл збережено: %1",
            "Камера «%1» недоступна: фотожурнал вимкнено до наступного запуску програми.",
            "Файл не прочитано, страви типу не змінено: %1",
            "У першій клітинці файлу нічого немає: страви типу не змінено.",
            "Цей штрих-код уже має інша страва: %1",
            "Табель не записано до бази даних: %1",
            "Адреса E-mail «%1» не підходить: у ній має бути одна адреса без пробілів, ком і крапок з комою.",
            "Через тиждень після дня народження",
            "Немає зв’язку з сервером бази даних.",
            "Ці дані зараз змінює інше робоче місце.",
            "Сервер бази даних відхилив зміну.",
            "Помилка бази даних.",
            "Ці страви чека вже повернуто: повернення не оформлено, гроші не видаються. Закрийте вікно й знайдіть чек знову, щоб побачити, що ще можна повернути.",
            "Файл бази даних",
            "Користувач"}},
    {"be", {"Гэтай магчымасці ў праграме пакуль няма.",
            "Уключаецца на старонцы «%2»: «%1».",
            "«%1» уключана ў наладах пасля запуску праграмы: прылада будзе падключана пры наступным запуску. Перазапусціце праграму.",
            "Тыпаў страў яшчэ няма. Дадайце першы тып клавішай Ins або праз меню правай кнопкі мышы.",
            "У гэтым тыпе яшчэ няма страў. Дадайце першую страву клавішай Ins або праз меню правай кнопкі мышы.",
            "Чэк № %1 не знойдзены сярод закрытых чэкаў.",
            "Чэкі адкрытай змены вяртаюцца ў зале: меню заказу, «Вяртанне страў».",
            "Файл захаваны: %1",
            "Камера «%1» недаступная: фотажурнал выключаны да наступнага запуску праграмы.",
            "Файл не прачытаны, стравы тыпу не зменены: %1",
            "У першай ячэйцы файла нічога няма: стравы тыпу не зменены.",
            "Гэты штрых-код ужо ёсць у іншай стравы: %1",
            "Табель не запісаны ў базу даных: %1",
            "Адрас E-mail «%1» не падыходзіць: у ім павінен быць адзін адрас без прабелаў, коскі і кропкі з коскай.",
            "Праз тыдзень пасля дня нараджэння",
            "Няма сувязі з серверам базы даных.",
            "Гэтыя даныя зараз змяняе іншае працоўнае месца.",
            "Сервер базы даных адхіліў змяненне.",
            "Памылка базы даных.",
            "Гэтыя стравы чэка ўжо вернуты: вяртанне не аформлена, грошы не выдаюцца. Закрыйце акно і знайдзіце чэк зноў, каб убачыць, што яшчэ можна вярнуць.",
            "Файл базы дадзеных",
            "Карыстальнік"}},
    {"pl", {"Tej funkcji nie ma jeszcze w programie.",
            "Włącza się na stronie „%2”: „%1”.",
            "„%1” włączono w ustawieniach po uruchomieniu programu: urządzenie zostanie podłączone przy następnym uruchomieniu. Uruchom program ponownie.",
            "Nie ma jeszcze typów dań. Dodaj pierwszy typ klawiszem Ins lub z menu prawego przycisku myszy.",
            "Ten typ nie ma jeszcze dań. Dodaj pierwsze danie klawiszem Ins lub z menu prawego przycisku myszy.",
            "Nie znaleziono paragonu nr %1 wśród zamkniętych paragonów.",
            "Paragony otwartej zmiany zwraca się na sali: menu zamówienia, „Zwrot dań”.",
            "Plik zapisano: %1",
            "Kamera „%1” jest niedostępna: dziennik zdjęć jest wyłączony do następnego uruchomienia programu.",
            "Nie odczytano pliku, dania typu bez zmian: %1",
            "Pierwsza komórka pliku jest pusta: dania typu bez zmian.",
            "Ten kod kreskowy ma już inne danie: %1",
            "Nie zapisano ewidencji czasu pracy w bazie danych: %1",
            "Adres e-mail „%1” nie nadaje się: musi to być jeden adres bez spacji, przecinków i średników.",
            "Tydzień po urodzinach",
            "Brak połączenia z serwerem bazy danych.",
            "Te dane zmienia teraz inne stanowisko.",
            "Serwer bazy danych odrzucił zmianę.",
            "Błąd bazy danych.",
            "Te dania z rachunku zostały już zwrócone: zwrot nie został zarejestrowany, pieniądze nie są wypłacane. Zamknij okno i wyszukaj rachunek ponownie, aby zobaczyć, co jeszcze można zwrócić.",
            "Plik bazy danych",
            "Użytkownik"}},
    {"bg", {"Тази възможност все още я няма в програмата.",
            "Включва се на страницата „%2“: „%1“.",
            "„%1“ е включено в настройките след стартирането на програмата: устройството ще бъде свързано при следващото стартиране. Рестартирайте програмата.",
            "Все още няма видове ястия. Добавете първия вид с клавиша Ins или от менюто на десния бутон на мишката.",
            "В този вид все още няма ястия. Добавете първото ястие с клавиша Ins или от менюто на десния бутон на мишката.",
            "Бележка № %1 не е намерена сред затворените бележки.",
            "Бележките на отворената смяна се връщат в залата: менюто на поръчката, „Връщане на ястия“.",
            "Файлът е записан: %1",
            "Камерата „%1“ не е достъпна: фотодневникът е изключен до следващото стартиране на програмата.",
            "Файлът не е прочетен, ястията на вида са непроменени: %1",
            "Първата клетка на файла е празна: ястията на вида са непроменени.",
            "Този баркод вече го има друго ястие: %1",
            "Табелът не е записан в базата данни: %1",
            "Адресът за e-mail „%1“ не става: трябва да е един адрес без интервали, запетаи и точки и запетаи.",
            "Седмица след рождения ден",
            "Няма връзка със сървъра на базата данни.",
            "Тези данни в момента се променят от друго работно място.",
            "Сървърът на базата данни отхвърли промяната.",
            "Грешка в базата данни.",
            "Тези ястия от сметката вече са върнати: връщането не е оформено и не се изплащат пари. Затворете прозореца и намерете сметката отново, за да видите какво още може да се върне.",
            "Файл на базата данни",
            "Потребител"}},
};
// clang-format on

// The languages without texts of their own: the Russian texts where the
// standard dialogs of the language are Russian, else the English ones.
const char* FallbackCode(const QString& code) {
    // Only exact codes match here; for example "kk" returns "ru" in this loop.
    for (const char* russian : {"uz", "kk"})
        if (code == QLatin1String(russian))
            return "ru";
    // For example "ka" returns "en". No code appears in both lists, so the order of the two loops
    // does not change the result.
    for (const char* english : {"mn", "hy", "az", "ka"})
        if (code == QLatin1String(english))
            return "en";
    // Any other code gets "ru", including an empty one or one in another case such as "EN". Both
    // codes this function can return have tables in kLanguages, which ProgramTextIn relies on.
    return "ru";
}

// Returns a pointer into the static kLanguages table, not a copy, so the caller may keep it for
// the life of the program.
const Texts* Find(const QString& code) {
    // A linear scan over the six entries, in table order; the first entry whose code equals the
    // argument wins.
    for (const Language& l : kLanguages)
        if (code == QLatin1String(l.code))
            return &l.texts;
    // No table has this code, so ProgramTextIn falls back to the code chosen by FallbackCode.
    return nullptr;
}

} // namespace

// Returns the text in the language of languageCode, or in its fallback language when no table has
// that code. For example, "uz" has no table: Find gives nullptr, FallbackCode gives "ru", and the
// Russian text comes back.
QString ProgramTextIn(const QString& languageCode, ProgramTextId id) {
    // Tries the exact code first, so a language with its own table never reaches FallbackCode.
    const Texts* texts = Find(languageCode);
    // The second Find cannot return nullptr, because FallbackCode only returns "ru" or "en" and
    // both are in kLanguages. That is why texts is dereferenced below without a check.
    if (!texts)
        texts = Find(QString::fromLatin1(FallbackCode(languageCode)));
    // fromUtf8 reads each stored string's bytes as UTF-8, so the Cyrillic, Polish and Bulgarian
    // texts rely on the tables holding that encoding. A fresh QString is built on each call.
    return QString::fromUtf8((*texts)[size_t(id)]);
}

// Reads LangIndex from the settings on every call, so a change of the UI language shows in the
// next text asked for, with no cache to reset here. An index at or past kLangBuiltInCount is
// replaced by 0 before BuiltInLangCode turns it into a code.
QString ProgramText(ProgramTextId id) {
    // A language file (index 12 and above) is read like Russian.
    return ProgramTextIn(BuiltInLangCode(TheSettings().LangIndex < kLangBuiltInCount ? TheSettings().LangIndex : 0),
                         id);
}
