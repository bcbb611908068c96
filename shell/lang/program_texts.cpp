#include "shell/lang/program_texts.h"

#include "core/settings/settings.h"
#include "shell/lang/lang.h"

#include <array>

namespace {

constexpr int kTextCount = int(ProgramTextId::FileSavedAt) + 1;
using Texts = std::array<const char*, kTextCount>;

struct Language {
    const char* code;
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
            "Файл сохранён: %1"}},
    {"en", {"This feature is not in the program yet.",
            "Enabled on the \"%2\" page: \"%1\".",
            "\"%1\" was switched on in the settings after the program started: the device is connected at the next start. Restart the program.",
            "There are no dish types yet. Add the first type with the Ins key or the right-click menu.",
            "This type has no dishes yet. Add the first dish with the Ins key or the right-click menu.",
            "Check No. %1 is not among the closed checks.",
            "Checks of the open shift are returned in the hall: the order menu, \"Return of dishes\".",
            "File saved: %1"}},
    {"uk", {"Цієї можливості в програмі поки немає.",
            "Вмикається на сторінці «%2»: «%1».",
            "«%1» увімкнено в налаштуваннях після запуску програми: пристрій буде підключено під час наступного запуску. Перезапустіть програму.",
            "Типів страв ще немає. Додайте перший тип клавішею Ins або через меню правої кнопки миші.",
            "У цьому типі ще немає страв. Додайте першу страву клавішею Ins або через меню правої кнопки миші.",
            "Чек № %1 не знайдено серед закритих чеків.",
            "Чеки відкритої зміни повертаються в залі: меню замовлення, «Повернення страв».",
            "Файл збережено: %1"}},
    {"be", {"Гэтай магчымасці ў праграме пакуль няма.",
            "Уключаецца на старонцы «%2»: «%1».",
            "«%1» уключана ў наладах пасля запуску праграмы: прылада будзе падключана пры наступным запуску. Перазапусціце праграму.",
            "Тыпаў страў яшчэ няма. Дадайце першы тып клавішай Ins або праз меню правай кнопкі мышы.",
            "У гэтым тыпе яшчэ няма страў. Дадайце першую страву клавішай Ins або праз меню правай кнопкі мышы.",
            "Чэк № %1 не знойдзены сярод закрытых чэкаў.",
            "Чэкі адкрытай змены вяртаюцца ў зале: меню заказу, «Вяртанне страў».",
            "Файл захаваны: %1"}},
    {"pl", {"Tej funkcji nie ma jeszcze w programie.",
            "Włącza się na stronie „%2”: „%1”.",
            "„%1” włączono w ustawieniach po uruchomieniu programu: urządzenie zostanie podłączone przy następnym uruchomieniu. Uruchom program ponownie.",
            "Nie ma jeszcze typów dań. Dodaj pierwszy typ klawiszem Ins lub z menu prawego przycisku myszy.",
            "Ten typ nie ma jeszcze dań. Dodaj pierwsze danie klawiszem Ins lub z menu prawego przycisku myszy.",
            "Nie znaleziono paragonu nr %1 wśród zamkniętych paragonów.",
            "Paragony otwartej zmiany zwraca się na sali: menu zamówienia, „Zwrot dań”.",
            "Plik zapisano: %1"}},
    {"bg", {"Тази възможност все още я няма в програмата.",
            "Включва се на страницата „%2“: „%1“.",
            "„%1“ е включено в настройките след стартирането на програмата: устройството ще бъде свързано при следващото стартиране. Рестартирайте програмата.",
            "Все още няма видове ястия. Добавете първия вид с клавиша Ins или от менюто на десния бутон на мишката.",
            "В този вид все още няма ястия. Добавете първото ястие с клавиша Ins или от менюто на десния бутон на мишката.",
            "Бележка № %1 не е намерена сред затворените бележки.",
            "Бележките на отворената смяна се връщат в залата: менюто на поръчката, „Връщане на ястия“.",
            "Файлът е записан: %1"}},
};
// clang-format on

// The languages without texts of their own: the Russian texts where the
// standard dialogs of the language are Russian, else the English ones.
const char* FallbackCode(const QString& code) {
    for (const char* russian : {"uz", "kk"})
        if (code == QLatin1String(russian))
            return "ru";
    for (const char* english : {"mn", "hy", "az", "ka"})
        if (code == QLatin1String(english))
            return "en";
    return "ru";
}

const Texts* Find(const QString& code) {
    for (const Language& l : kLanguages)
        if (code == QLatin1String(l.code))
            return &l.texts;
    return nullptr;
}

} // namespace

QString ProgramTextIn(const QString& languageCode, ProgramTextId id) {
    const Texts* texts = Find(languageCode);
    if (!texts)
        texts = Find(QString::fromLatin1(FallbackCode(languageCode)));
    return QString::fromUtf8((*texts)[size_t(id)]);
}

QString ProgramText(ProgramTextId id) {
    // A language file (index 12 and above) is read like Russian.
    return ProgramTextIn(BuiltInLangCode(S().LangIndex < kLangBuiltInCount ? S().LangIndex : 0), id);
}
