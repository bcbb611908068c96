#pragma once
// Finds the definitions of mutable state with static storage in the sources
// of the program's layers, to be compared with the register of program state
// (core/base/program_state.h): variables at namespace level that are not
// const, and `static` variables in functions and classes that are not const.
// The patterns follow this tree's layout (clang-format, namespaces not
// indented, one definition a line).
#include "core/base/program_state.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace statescan {

// "file|name" of a definition or of an entry; file relative to the source root.
using Key = QString;
inline Key KeyOf(const QString& file, const QString& name) { return file + u'|' + name; }

inline const QStringList& Layers() {
    static const QStringList layers = {QStringLiteral("core"), QStringLiteral("platform"), QStringLiteral("shell"),
                                       QStringLiteral("hall"), QStringLiteral("kitchen"),  QStringLiteral("cashdesk"),
                                       QStringLiteral("admin")};
    return layers;
}

// A type: words, scopes, pointers, and template arguments in angle brackets.
#define KAVIO_SCAN_TYPE R"([A-Za-z_](?:[\w:, *&]|<[^;=]*>)*?\s+[*&]?([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*(?:=[^=]|\{|;))"

// The definitions found in one file's text, name by name (a name may repeat).
inline QStringList DefinitionsIn(const QString& text) {
    static const QRegularExpression atNamespace(
        QStringLiteral(R"(^(?:(?:static|thread_local|inline|volatile)\s+)*)"
                       R"((?!(?:const|constexpr|extern|using|typedef|return|namespace|struct|class|enum|template|)"
                       R"(friend|static_assert)\b))" KAVIO_SCAN_TYPE));
    static const QRegularExpression inScope(
        QStringLiteral(R"(^\s+static\s+(?:thread_local\s+)?(?!(?:const|constexpr|inline)\b))" KAVIO_SCAN_TYPE));
    QStringList names;
    for (const QString& line : text.split(u'\n')) {
        if (line.contains(QLatin1String("constexpr")) || line.startsWith(QLatin1String("KAVIO_")))
            continue;
        auto m = atNamespace.match(line);
        if (!m.hasMatch())
            m = inScope.match(line);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}
#undef KAVIO_SCAN_TYPE

// Every definition below the source root, with the number of times it occurs.
inline std::map<Key, int> DefinitionsInTree(const QString& root, const QStringList& layers = Layers()) {
    std::map<Key, int> found;
    for (const QString& layer : layers) {
        QDirIterator it(root + u'/' + layer, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString rel = path.mid(root.size() + 1);
            for (const QString& name : DefinitionsIn(QString::fromUtf8(file.readAll())))
                ++found[KeyOf(rel, name)];
        }
    }
    return found;
}

// The file of an entry, relative to the source root: __FILE__ may be absolute
// or relative to the build folder.
inline QString RelativeFile(const char* file, const QString& root) {
    QString f = QString::fromUtf8(file);
    if (f.startsWith(root + u'/'))
        return f.mid(root.size() + 1);
    while (f.startsWith(QLatin1String("../")) || f.startsWith(QLatin1String("./")))
        f = f.mid(f.indexOf(u'/') + 1);
    return f;
}

// The pieces of state the register holds (reset functions left out), with the
// number of times each is entered.
inline std::map<Key, int> RegisteredState(const QString& root) {
    std::map<Key, int> registered;
    for (const ProgramStateEntry& e : ProgramStateRegister())
        if (e.kind != ProgramStateEntry::Kind::Reset)
            ++registered[KeyOf(RelativeFile(e.file, root), QString::fromUtf8(e.name))];
    return registered;
}

} // namespace statescan
