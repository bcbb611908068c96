#include "shell/lang/qt_translations.h"

#include "core/base/program_state.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {
std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
QString g_code;

// The language a reset puts back has no Qt translator of its own until it is
// applied again.
void RemoveQtTranslations() { ApplyQtTranslations(QString()); }
KAVIO_PROGRAM_RESET(RemoveQtTranslations, kResetRankShell);
KAVIO_PROGRAM_STATE_BY(translator, RemoveQtTranslations);
KAVIO_PROGRAM_STATE_BY(g_code, RemoveQtTranslations);
} // namespace

bool ApplyQtTranslations(const QString& languageCode) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed && languageCode == g_code)
        return true;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    g_code.clear();
    if (languageCode.isEmpty() || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    // qt_<code> pulls in the translations of the Qt modules the program uses.
    if (!translator->load(QStringLiteral("qt_") + languageCode, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    g_code = languageCode;
    return true;
}

QString QtTranslationsInForce() { return g_code; }
