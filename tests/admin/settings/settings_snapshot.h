/*
 * Turns every member of the settings block into text under its setting name, adds the model's
 * NomCheta, and lists the names whose text differs between two such maps. Tests take a snapshot,
 * act on the pages, take another and compare the change lines.
 */
#pragma once
// Every member of the settings block as text, by setting name, and what
// differs between two such snapshots.
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/settings_block.h"

#include <QMap>
#include <QStringList>

#include <span>
#include <type_traits>
#include <variant>

// Joins the seven font fields with slashes, so a change in any one of them shows.
inline QString FonText(const TFon& f) {
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7").arg(f.Ch).arg(f.Co).arg(f.He).arg(f.Na).arg(f.Pi).arg(f.Si).arg(f.St);
}

// The value of every member of the block, as text, by setting name.
inline QMap<QString, QString> Snapshot() {
    QMap<QString, QString> values;
    Settings& s = TheSettings();
    for (const SettingField& f : SettingsBlockFields()) {
        // Doubles are written with 17 significant digits, so even a last-bit difference shows.
        const QString text = std::visit(
            [&s](auto m) -> QString {
                using T = decltype(m);
                if constexpr (std::is_same_v<T, std::monostate>)
                    return {};
                else if constexpr (std::is_same_v<T, std::span<quint16> (*)(Settings&)> ||
                                   std::is_same_v<T, std::span<qint32> (*)(Settings&)>) {
                    QStringList parts;
                    // Arrays reached through a span accessor become comma-joined numbers, e.g.
                    // "20,10,40".
                    for (auto v : m(s))
                        parts << QString::number(v);
                    return parts.join(u',');
                } else if constexpr (std::is_same_v<T, QString Settings::*>)
                    return s.*m;
                else if constexpr (std::is_same_v<T, TFon Settings::*>)
                    return FonText(s.*m);
                else if constexpr (std::is_same_v<T, double Settings::*>)
                    return QString::number(s.*m, 'g', 17);
                else
                    return QString::number(s.*m);
            },
            f.member);
        // Monostate fields have no member to read and get no entry.
        if (!std::holds_alternative<std::monostate>(f.member))
            values[QString::fromLatin1(f.name)] = text;
    }
    // NomCheta is kept in the model, not the block, so it is added by hand.
    values[QStringLiteral("NomCheta")] = QString::number(TheModel().NomCheta);
    return values;
}

// What differs between two snapshots: "name: before => after", by name.
inline QStringList Changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QStringList changed;
    // Only the keys of `before` are walked, in QMap key order. A key missing from `after` reads as
    // empty text.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            changed << it.key() + ": " + it.value() + " => " + after.value(it.key());
    return changed;
}
