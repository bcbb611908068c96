/*
 * Loads and holds the UI language. The current line table lives in a process-wide LangState,
 * filled either from the UTF-16LE language file named in the settings or from the UTF-8 built-in
 * resource table chosen by LangIndex. ApplyLanguage installs the line providers for the data core,
 * picks and loads the table, and sets the standard dialogs' button texts and the Qt translations.
 * ApplyLoadedTable then derives the name arrays and counter words and runs the caption pass on the
 * root. Line reads report over-long lines through ShowLangFileError and LangError, and a small
 * yazik.txt file keeps the language index as four little-endian bytes between starts.
 */
#include "shell/lang/lang.h"

#include "core/base/file_probe.h"

#include "core/base/program_state.h"
#include "core/base/file_rights.h"

#include "core/model/model.h"

#include "core/model/exchange.h"
#include "core/base/paths.h"
#include "core/db/save_texts.h"
#include "core/settings/settings.h"
#include "core/storage/safe_file.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/column_widths.h"
#include "shell/lang/caption_pass.h"
#include "shell/lang/qt_translations.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/lang/program_texts.h"
#include "shell/work_area.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QtEndian>

#include <array>

// Outside any namespace, as the resource initialiser requires.
static void InitLangResources() { Q_INIT_RESOURCE(lang); }

namespace {

// Fifteen blanks that indent each half of the language-file error message.
const QString kPad15(15, QLatin1Char(' '));

// Resource codes of the built-in tables, by LangIndex.
const std::array<const char*, kLangBuiltInCount> kLangCodes = {"ru", "en", "uz", "be", "uk", "mn",
                                                               "pl", "hy", "bg", "kk", "az", "ka"};

// The languages' own names, by LangIndex.
const std::array<const char16_t*, kLangBuiltInCount> kLangNames = {
    u"Русский", u"English", u"O‘zbek",    u"Беларуская", u"Українська", u"Монгол",
    u"Polski",  u"Հայերեն", u"Български", u"Қазақ",      u"Azərbaycan", u"ქართული"};

// The report engine's language file by LangIndex; nullptr: none is loaded.
const std::array<const char*, 16> kReportFiles = {"Russian.frc",   "English.frc", "Russian.frc", "Russian.frc",
                                                  "Ukrainian.frc", "English.frc", "Polish.frc",  nullptr,
                                                  "Bulgarian.frc", "Russian.frc", nullptr,       nullptr,
                                                  "Russian.frc",   "Russian.frc", "Russian.frc", "Russian.frc"};

// The text set of the standard dialogs by LangIndex.
const std::array<SkinTextSet, 16> kSkinSets = {
    SkinTextSet::Russian, SkinTextSet::English, SkinTextSet::Russian, SkinTextSet::Russian,
    SkinTextSet::English, SkinTextSet::English, SkinTextSet::English, SkinTextSet::English,
    SkinTextSet::English, SkinTextSet::Russian, SkinTextSet::English, SkinTextSet::English,
    SkinTextSet::Russian, SkinTextSet::Russian, SkinTextSet::Russian, SkinTextSet::Russian};

// The lines that the dish and type dialogs use, checked without applying.
const int kDialogChecks[][2] = {{265, 20}, {260, 40}, {141, 20}, {46, 15},  {142, 20}, {261, 12},
                                {262, 12}, {266, 25}, {263, 35}, {264, 30}, {261, 12}, {262, 12}};

// A QPointer, so a destroyed root reads as nullptr instead of dangling; the program-state hook
// clears it on reset.
QPointer<QWidget>& Root() {
    static QPointer<QWidget> root;
    return root;
}
KAVIO_PROGRAM_STATE(root, Root() = nullptr);

// Converts UTF-16 literals into a QStringList, in the given order.
QStringList Fill(std::initializer_list<const char16_t*> texts) {
    QStringList list;
    for (const char16_t* t : texts)
        list << QString::fromUtf16(t);
    return list;
}

// Russian defaults, so dates and counters work before any table is loaded. Each list has the size
// that ApplyLoadedTable writes into by index: 12 months, 7 days, 4 roles and 5 counter entries.
LangState StartState() {
    LangState s;
    s.YearWord = QStringLiteral(u"года");
    s.MonthNames = Fill({u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня", u"июля", u"августа", u"сентября",
                         u"октября", u"ноября", u"декабря"});
    s.DayNames = Fill({u"понедельник", u"вторник", u"среда", u"четверг", u"пятница", u"суббота", u"воскресенье"});
    s.RoleNames = Fill({u"Кухня", u"Бармен", u"Официант", u"Кассир"});
    // The same words the Russian table's counter lines give.
    s.CountWord = Fill({u"Блюдо ", u"Пункт заказа ", u"Тип блюда ", u"Работник ", u"Ответственный "});
    s.CountOf = Fill({u" из ", u" из ", u" из ", u" из ", u" из "});
    return s;
}

// Built from StartState on first use; ResetLangState later overwrites it in place.
LangState& State() {
    static LangState state = StartState();
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetLangState);

// Records the set and passes the dialogs four button texts, in the order OK, Cancel, Yes, No; None
// passes an empty list.
void ApplySkinTexts(SkinTextSet set) {
    TheLangState().SkinTexts = set;
    switch (set) {
    case SkinTextSet::None: Dialogs().setButtonTexts({}); break;
    case SkinTextSet::Russian:
        Dialogs().setButtonTexts(
            {QStringLiteral("OK"), QStringLiteral(u"Отмена"), QStringLiteral(u"Да"), QStringLiteral(u"Нет")});
        break;
    case SkinTextSet::English:
        Dialogs().setButtonTexts(
            {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Yes"), QStringLiteral("No")});
        break;
    }
}

// A counter line "<word> 1 <of> 5" split into its two texts.
void SplitCounter(const QString& line, QString* word, QString* of) {
    // E.g. "Dish 1 of 5" gives the word "Dish " and the "of" text " of ". Without a '1' the whole
    // line becomes the word and "of" is empty; without a later '5', everything after the '1'
    // becomes "of".
    const qsizetype one = line.indexOf(QLatin1Char('1'));
    if (one < 0) {
        *word = line;
        of->clear();
        return;
    }
    *word = line.left(one);
    const qsizetype five = line.indexOf(QLatin1Char('5'), one + 1);
    *of = five < 0 ? line.mid(one + 1) : line.mid(one + 1, five - one - 1);
}

// Any slash, backslash or drive colon means a path; a bare name is looked up in the program
// folder.
bool HasFolder(const QString& name) {
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':'));
}

// Splits on CR, LF or a CR LF pair, e.g. "a\r\nb\n" gives "a" and "b". An empty line between two
// breaks is kept, so "a\n\nb" gives three lines, and ReadLanguageFile then rejects the empty one.
QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // A final line break does not open another line.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

// The line-by-line part of ApplyLanguage, on a table in Memo1.
void ApplyLoadedTable(QWidget* root) {
    // Only the first over-long dialog line is reported; GetLangLineChecked shows the error and
    // sets LangError, but the load goes on.
    for (const auto& check : kDialogChecks) {
        if (GetLangLine(check[0]).size() > check[1]) {
            GetLangLineChecked(check[0], check[1]);
            break;
        }
    }

    LangState& s = TheLangState();
    // Each line has its own limit, and a line that fails its check leaves an empty text in the
    // array.
    s.YearWord = GetLangLineOrEmpty(UiLineId::YearWord, 8);
    for (int i = 0; i < 12; ++i)
        s.MonthNames[i] = GetLangLineOrEmpty(22 + i, 30);
    for (int i = 0; i < 7; ++i)
        s.DayNames[i] = GetLangLineOrEmpty(34 + i, 30);
    for (int i = 0; i < 3; ++i)
        s.RoleNames[i] = GetLangLineOrEmpty(41 + i, 30);
    s.RoleNames[3] = GetLangLineOrEmpty(UiLineId::Cashier, 30);
    // The screens read the role names from the model: they follow the language.
    for (int i = 0; i < 4 && i < s.RoleNames.size(); ++i)
        if (!s.RoleNames[i].isEmpty())
            TheModel().RoleNames[size_t(i)] = s.RoleNames[i];

    for (int i = 0; i < 4; ++i) {
        const QString line = GetLangLine(51 + i);
        if (line.size() > 40) {
            ShowLangFileError(51 + i);
            return;
        }
        SplitCounter(line, &s.CountWord[i], &s.CountOf[i]);
    }
    // A too-long responsible counter line comes back empty, which leaves both its word and its
    // "of" text empty.
    SplitCounter(GetLangLineOrEmpty(UiLineId::ResponsibleCounter, 40), &s.CountWord[4], &s.CountOf[4]);

    // Runs last, after the arrays and the counter texts are in place.
    ApplyCaptionPass(root);
}

} // namespace

LangState& TheLangState() { return State(); }

// Also drops the UI line and save-text providers, so the next ApplyLanguage installs them again.
void ResetLangState() {
    State() = StartState();
    SetUiLineProvider({});
    SetSaveTextProvider({});
}
KAVIO_PROGRAM_RESET(ResetLangState, kResetRankShell + 20);

// Out of range, including a negative n or an empty table, gives an empty text.
QString GetLangLine(int n) {
    const QStringList& memo = TheLangState().Memo1;
    return n >= 0 && n < memo.size() ? memo[n] : QString();
}

// LangError is only set here, never cleared; a caller that needs the result of this one line uses
// GetLangLineOrEmpty.
QString GetLangLineChecked(int n, int maxLength) {
    const QString line = GetLangLine(n);
    if (line.size() > maxLength) {
        ShowLangFileError(n);
        TheDialogExchange().LangError = 5;
    }
    return line;
}

QString GetLangLineOrEmpty(int n, int maxLength) {
    // Cleared first, so that the value 5 can only come from this line.
    TheDialogExchange().LangError = 0;
    const QString line = GetLangLineChecked(n, maxLength);
    return TheDialogExchange().LangError == 5 ? QString() : line;
}

void ShowLangFileError(int n) {
    const QString number = QString::number(n + 1);
    MessageRequest r;
    // Line 15 is the caption of every box; a broken table may not have it.
    r.caption = GetLangLine(UiLineId::Attention);
    if (r.caption.isEmpty())
        r.caption = QStringLiteral(u"Внимание");
    // A Russian half and an English half, joined by a CR and each indented by 15 blanks; none of
    // it comes from the table, which may be broken.
    r.text = kPad15 + QStringLiteral(u"Ошибка доступа к файлу. Строка ") + number + QLatin1Char('\r') + kPad15 +
             QStringLiteral("The error of the access to file. Line ") + number + kPad15;
    r.buttons = MsgButtons::Ok;
    r.icon = MsgIcon::Information;
    r.imageIndex = 0;
    // The beep sounds only when sound is on in the settings; the message shows either way.
    if (TheSettings().IspolZvuk)
        Dialogs().beep(BeepKind::Information);
    Dialogs().message(r);
}

// E.g. "Tab" at width 16: k = (16 - 3) / 2 = 6, so seven blanks go on each side.
QString CenterPad(const QString& text, int width) {
    const int k = (width - int(text.size())) / 2;
    if (k < 0)
        return text;
    const QString pad(k + 1, QLatin1Char(' '));
    return pad + text + pad;
}

// Out of range gives an empty text; with the word "Dish ", the "of" text " of ", n = 3 and total =
// 12 the result is "Dish 3 of 12".
QString CounterText(int i, int n, int total) {
    if (i < 0 || i >= TheLangState().CountWord.size())
        return {};
    return TheLangState().CountWord[i] + QString::number(n) + TheLangState().CountOf[i] + QString::number(total);
}

// Valid indexes are 0 to 11; indexes 12 to 15 have no code and give an empty text.
QString BuiltInLangCode(int index) {
    if (index < 0 || index >= kLangBuiltInCount)
        return {};
    return QString::fromLatin1(kLangCodes[size_t(index)]);
}

// The same bounds as BuiltInLangCode.
QString BuiltInLangName(int index) {
    if (index < 0 || index >= kLangBuiltInCount)
        return {};
    return QString::fromUtf16(kLangNames[size_t(index)]);
}
KAVIO_PROGRAM_STATE_KEPT(initialised, "a cache of constant data: the built-in language tables");

// The resource is registered once, on the first call. Each table is read once and cached,
// including an empty list when the resource cannot be opened, so a failed read is not tried again.
QStringList BuiltInLangTable(int index) {
    static bool initialised = false;
    if (!initialised) {
        InitLangResources();
        initialised = true;
    }
    static QHash<int, QStringList> cache;
    const QString code = BuiltInLangCode(index);
    if (code.isEmpty())
        return {};
    auto it = cache.constFind(index);
    if (it != cache.constEnd())
        return *it;
    QStringList lines;
    QFile f(QStringLiteral(":/lang/") + code + QStringLiteral(".txt"));
    if (f.open(QIODevice::ReadOnly))
        lines = SplitLines(QString::fromUtf8(f.readAll()));
    cache.insert(index, lines);
    return lines;
}
KAVIO_PROGRAM_STATE_KEPT(cache, "a cache of constant data: the built-in language tables");

// Reading is bounded by kLangFileMaxSize, so an oversized file yields nullopt.
std::optional<QStringList> ReadLanguageFile(const QString& path, int* badLine) {
    *badLine = -1;
    std::optional<QByteArray> read = ReadRegularFile(path, kLangFileMaxSize);
    if (!read)
        return std::nullopt;
    QByteArray bytes = std::move(*read);
    // The byte-order mark is removed when present; a file without one is still read as UTF-16LE.
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        bytes.remove(0, 2);
    // The integer division drops an odd trailing byte.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    QStringList lines = SplitLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i].size() > kLangFileMaxLine) {
            *badLine = int(i);
            lines = lines.mid(0, i);
            break;
        }
    }
    return lines;
}

// Writes the byte-order mark, then each line followed by CR LF as little-endian 16-bit units; the
// final CR LF does not make SplitLines open another line on reading.
bool WriteLanguageFile(const QString& path, const QStringList& lines) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& line : lines) {
        for (const QString& part : {line, QStringLiteral("\r\n")}) {
            for (QChar c : part) {
                char le[2];
                qToLittleEndian<quint16>(c.unicode(), le);
                bytes.append(le, 2);
            }
        }
    }
    // Whole or not at all, and never through a link at the name.
    return TryWriteFileAtomic(path, bytes, InProgramFolder(path) ? kOwnerOnly : kWorldReadable);
}

// Not owned; the QPointer in Root() clears itself when the widget is destroyed.
void SetLanguageRoot(QWidget* root) { Root() = root; }

QWidget* LanguageRoot() { return Root().data(); }

// Uses the registered root, which may be nullptr, in which case only the table and arrays are
// loaded.
void ApplyLanguage() { ApplyLanguage(LanguageRoot()); }

// Any exception ends the load silently, with whatever state had been reached by then.
void ApplyLanguage(QWidget* root) {
    try {
        // From the first load on, the data core reads its UI lines here.
        if (!HasUiLineProvider())
            SetUiLineProvider([](int n) { return GetLangLine(n); });
        if (!HasSaveTextProvider())
            SetSaveTextProvider(SaveTextInUiLanguage);

        LangState& s = TheLangState();
        // Cleared first, so a failed file load falls back to the built-in table and never to a
        // stale one.
        s.Memo1.clear();

        bool fromFile = false;
        const QString name = TheSettings().LangFile.trimmed();
        if (!name.isEmpty()) {
            // A bare name is resolved in the program folder, e.g. "my.lng" becomes ExeDirBS +
            // "my.lng".
            const QString path = HasFolder(name) ? name : ThePaths().ExeDirBS + name;
            int bad = -1;
            std::optional<QStringList> lines;
            // Only an existing regular file is read; otherwise lines stays empty and the file
            // setting is cleared.
            if (QFileInfo(path).isFile())
                lines = ReadLanguageFile(path, &bad);
            if (!lines) {
                // Missing, or unreadable like a missing one: the built-in table.
                TheSettings().LangFile.clear();
            } else if (bad >= 0) {
                // A bad line shows its error and falls back to the built-in table instead of
                // loading the lines before it.
                ShowLangFileError(bad);
                TheSettings().LangFile.clear();
            } else {
                s.Memo1 = *lines;
                fromFile = true;
            }
        }

        // Reset first, so a language file keeps the dialogs' own button texts.
        ApplySkinTexts(SkinTextSet::None);
        // Qt's own dialogs speak the built-in language; a language file's
        // language is not known to Qt.
        const bool qtTexts = ApplyQtTranslations(fromFile ? QString() : BuiltInLangCode(TheSettings().LangIndex));

        if (!fromFile) {
            const int index = TheSettings().LangIndex;
            // Indexes 12 to 15 give an empty table but still choose a report file and a button
            // text set.
            s.Memo1 = BuiltInLangTable(index);
            // An index of 16 or more uses row 12 of the two arrays.
            const size_t row = size_t(index < 16 ? index : 12);
            // A nullptr entry leaves ReportLanguageFile as it was.
            if (kReportFiles[row])
                s.ReportLanguageFile = QString::fromLatin1(kReportFiles[row]);
            ApplySkinTexts(kSkinSets[row]);
            // A language Qt translates keeps Qt's own button texts rather
            // than the English set.
            if (qtTexts && kSkinSets[row] == SkinTextSet::English && index != 1)
                ApplySkinTexts(SkinTextSet::None);
            // An index without a table keeps the design captions.
            if (s.Memo1.isEmpty())
                return;
        }

        // Reached only with a table, either from the file or from a non-empty built-in one.
        ApplyLoadedTable(root);
        // The frame and the work areas follow the main window's new language.
        if (root && root == LanguageRoot()) {
            // The main window and the work areas update only when the root is the registered
            // language root, not for a dialog's own root.
            if (auto* form = qobject_cast<TAForm1*>(root))
                form->applyLanguage();
            for (WorkArea* area : WorkAreas())
                area->applyLanguage();
        }
        // Every column head reads whole in the new language.
        WidenColumnsToHeads(root);
    } catch (...) {}
}

std::optional<qint32> ReadYazikIndex(const QString& path) {
    // The installer writes four bytes; anything much larger is not the index.
    const std::optional<QByteArray> read = ReadRegularFile(path, 4096);
    if (!read)
        return std::nullopt;
    const QByteArray& bytes = *read;
    if (bytes.size() < 4)
        return std::nullopt;
    return qFromLittleEndian<qint32>(bytes.constData());
}

bool ApplyYazikLanguage() {
    const std::optional<qint32> v = ReadYazikIndex();
    // Only 0 to 15 are accepted, the built-in indexes plus the four indexes used with a language
    // file.
    if (!v || *v < 0 || *v > 15)
        return false;
    TheSettings().LangIndex = quint8(*v);
    ApplyLanguage();
    return true;
}

// Returns the raw value even when it is out of range, so the caller can compare it; LangIndex
// changes only for 0 to 15.
qint32 ReadYazikIntoLangIndex() {
    const std::optional<qint32> v = ReadYazikIndex();
    if (!v)
        return 0;
    if (*v >= 0 && *v <= 15)
        TheSettings().LangIndex = quint8(*v);
    return *v;
}

bool StoreYazikIndex(qint32 index) {
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("yazik.txt"));
    // The canonical paths are compared, so links and relative forms of the same folder count as
    // the program folder.
    const bool programFolder = !ThePaths().ExeDir.isEmpty() && QFileInfo(QDir::currentPath()).canonicalFilePath() ==
                                                                   QFileInfo(ThePaths().ExeDir).canonicalFilePath();
    // When there is no file and the folder is not the program's, there is nothing to write, and
    // this counts as success.
    if (!QFileInfo::exists(path) && !programFolder)
        return true;
    // An unchanged index is not written again; a missing or short file never compares equal.
    if (ReadYazikIndex(path) == index)
        return true;
    QByteArray bytes(4, '\0');
    // The same four-byte little-endian layout that ReadYazikIndex reads.
    qToLittleEndian<qint32>(index, bytes.data());
    return TryWriteFileAtomic(path, bytes, kOwnerOnly);
}

QString ReportLanguageFile() { return TheLangState().ReportLanguageFile; }

QString ChooseLanguageFile(const QString& current) {
    QString name = current;
    // Backslashes become slashes, so QFileInfo splits a Windows-style path into folder and name.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(name);
    // A bare name starts the dialog in the program folder, the same place ApplyLanguage looks for
    // it.
    const QString folder = HasFolder(name) ? info.path() : ThePaths().ExeDir;
    const QString bare = info.fileName();
    const QString start = bare.isEmpty() ? folder : folder + QLatin1Char('/') + bare;

    ClickBeep();
    const QString chosen = Dialogs().openFileName(GetLangLine(UiLineId::OpenLanguageFile), start,
                                                  QStringLiteral("Language (*.lng);;All files (*.*)"));
    ClickBeep();
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return current;
    const QFileInfo c(chosen);
    // A file in the program folder (compared without case) is returned as a bare name, which
    // ApplyLanguage resolves there; any other file keeps its absolute path.
    if (c.absolutePath().compare(QFileInfo(ThePaths().ExeDir).absoluteFilePath(), Qt::CaseInsensitive) == 0)
        return c.fileName();
    return c.absoluteFilePath();
}

void Button_langClick(QLineEdit* Edit_lang) {
    // A null field is ignored and the chooser does not open.
    if (!Edit_lang)
        return;
    Edit_lang->setText(ChooseLanguageFile(Edit_lang->text()));
}
