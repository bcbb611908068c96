/*
 * Keeps one table from key to display text for the report windows. It is filled from the built-in
 * table on first use and refilled on each reset. A lookup of an unknown key returns the key
 * itself. A language file can only overwrite keys the built-in table already has, and loading one
 * always starts from the built-in texts. A separate replaceable hook supplies the no-printer
 * message.
 */
#include "platform/report/report_texts.h"

#include "core/base/program_state.h"

#include <QHash>
#include <QStringList>

namespace {

// Pairs of key and UTF-8 text. The keys here are also the whole set a language file may set.
const char* const kRussian[][2] = {
    {"preview.title", "Предварительный просмотр"},
    {"preview.first", "Первая"},
    {"preview.prior", "Предыдущая"},
    {"preview.next", "Следующая"},
    {"preview.last", "Последняя"},
    {"preview.page", "Страница"},
    {"preview.of", "из %1"},
    {"preview.zoom", "Масштаб"},
    {"preview.pagewidth", "По ширине"},
    {"preview.wholepage", "Страница целиком"},
    {"preview.print", "Печать"},
    {"preview.export", "Экспорт"},
    {"preview.close", "Закрыть"},
    {"preview.exporttitle", "Экспорт отчёта"},
    {"preview.exported", "Отчёт сохранён в файл %1"},
    {"preview.exportfailed", "Не удалось сохранить отчёт: %1"},
    {"preview.exporting", "Идёт сохранение отчёта…"},
    {"preview.printfailed", "Не удалось напечатать отчёт: %1"},
    {"preview.unknownformat", "Неизвестный формат файла: %1"},
    {"designer.title", "Дизайнер отчёта"},
    {"designer.bands", "Страницы и бэнды"},
    {"designer.addmemo", "Добавить текст"},
    {"designer.addband", "Добавить бэнд"},
    {"designer.delete", "Удалить"},
    {"designer.open", "Открыть"},
    {"designer.save", "Сохранить"},
    {"designer.saveas", "Сохранить как"},
    {"designer.preview", "Просмотр"},
    {"designer.ok", "OK"},
    {"designer.cancel", "Отмена"},
    {"designer.name", "Имя"},
    {"designer.text", "Текст"},
    {"designer.left", "Слева"},
    {"designer.top", "Сверху"},
    {"designer.width", "Ширина"},
    {"designer.height", "Высота"},
    {"designer.visible", "Видимый"},
    {"designer.font", "Шрифт"},
    {"designer.size", "Размер"},
    {"designer.bold", "Жирный"},
    {"designer.align", "Выравнивание"},
    {"designer.stretch", "Растягивать по тексту"},
    {"designer.reportfont", "Шрифт отчётов"},
    {"designer.dataset", "Набор данных"},
    {"designer.condition", "Условие группы"},
    {"designer.kind", "Вид"},
    {"designer.variables", "Переменные"},
    {"designer.openfailed", "Шаблон не загружен: %1"},
    {"designer.savefailed", "Шаблон не сохранён: %1"},
    {"designer.filter", "FastReport|*.fr3|All files|*.*"},
    {"template.fallback", "Шаблон %1 не загружен, используется встроенный макет. %2"},
    {"template.outside",
     "Шаблоны хранятся в папке программы. Скопируйте файл %1 в папку программы и выберите его там."},
};

QHash<QString, QString>& Texts() {
    // Filled once on first call, and C++ makes that first initialisation thread-safe; later
    // changes go through ResetReportTexts and LoadReportTexts.
    static QHash<QString, QString> texts = [] {
        QHash<QString, QString> t;
        for (const auto& kv : kRussian)
            t.insert(QString::fromUtf8(kv[0]), QString::fromUtf8(kv[1]));
        return t;
    }();
    return texts;
}
KAVIO_PROGRAM_STATE_BY(texts, ResetReportTexts);

} // namespace

QString ReportText(const char* key) {
    const auto& t = Texts();
    const auto it = t.constFind(QString::fromLatin1(key));
    // Falling back to the key makes a missing text show its key rather than an empty label.
    return it == t.constEnd() ? QString::fromLatin1(key) : *it;
}

void ResetReportTexts() {
    auto& t = Texts();
    // Clearing before refilling also undoes any text a language file changed.
    t.clear();
    for (const auto& kv : kRussian)
        t.insert(QString::fromUtf8(kv[0]), QString::fromUtf8(kv[1]));
}
KAVIO_PROGRAM_RESET(ResetReportTexts, kResetRankPlatform + 10);

int LoadReportTexts(const QByteArray& languageFile) {
    // Starting from the built-in texts means a second file does not keep the first file's texts.
    ResetReportTexts();
    auto& t = Texts();
    int taken = 0;
    // trimmed() below also removes a trailing '\r', so files with CRLF line ends read the same.
    const QStringList lines = QString::fromUtf8(languageFile).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no '=' and lines starting with '=', which would have an empty key.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!t.contains(key))
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // The two characters backslash and n become a line break. For example, "preview.page =
        // Page" sets key "preview.page" to "Page".
        value.replace(QLatin1String("\\n"), QLatin1String("\n"));
        t.insert(key, value);
        // Counts applied lines, so a key given twice counts twice, and the later value wins.
        ++taken;
    }
    return taken;
}

namespace {
std::function<QString()>& NoPrinterSource() {
    static std::function<QString()> source;
    return source;
}
KAVIO_PROGRAM_STATE(source, NoPrinterSource() = nullptr);
} // namespace

QString NoPrinterText() {
    if (NoPrinterSource())
        return NoPrinterSource()();
    // Without an installed source, the print failure text is used with its %1 filled by an empty
    // string.
    return ReportText("preview.printfailed").arg(QString());
}

void SetNoPrinterText(std::function<QString()> text) { NoPrinterSource() = std::move(text); }
