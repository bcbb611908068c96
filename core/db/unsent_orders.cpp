#include "core/db/unsent_orders.h"

#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/order_merge.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/safe_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int kFormat = 1;
constexpr qint64 kMaxFileSize = qint64(16) << 20;

struct UnsentOrder {
    qint32 table = 0, order = 0, key = 0;
    TDateTime created = 0, changed = 0;
    std::optional<StoredOrderCopy> copy;
};

QJsonObject LineToJson(const AListStolB& l) {
    return QJsonObject{{"id", l.ID},         {"name", l.Naim},         {"izm", l.DAT_IZM},     {"otm", l.DAT_OTM},
                       {"kol", l.Kol},       {"porc", l.Porc},         {"cena", l.Cena},       {"prim", l.Prim},
                       {"otv", l.Otvets},    {"otvKuh", l.OtvKuh},     {"notSkid", l.NotSkid}, {"postSkid", l.PostSkid},
                       {"idMod", l.IDModif}, {"cenaKalk", l.CenaKalk}, {"bilPet", l.BilPet},   {"gotBl", l.GotBl}};
}

AListStolB LineFromJson(const QJsonObject& o) {
    AListStolB l;
    l.ID = o.value("id").toInt();
    l.Naim = l.Naim_nBl = o.value("name").toString();
    l.DAT_IZM = o.value("izm").toDouble();
    l.DAT_OTM = o.value("otm").toDouble();
    l.Kol = o.value("kol").toDouble();
    l.Porc = o.value("porc").toDouble();
    l.Cena = o.value("cena").toDouble();
    l.Prim = quint8(std::clamp(o.value("prim").toInt(), 0, 255));
    l.Otvets = quint8(std::clamp(o.value("otv").toInt(), 0, 255));
    l.OtvKuh = o.value("otvKuh").toInt();
    l.NotSkid = o.value("notSkid").toBool();
    l.PostSkid = quint8(std::clamp(o.value("postSkid").toInt(), 0, 100));
    l.IDModif = o.value("idMod").toInt();
    l.CenaKalk = o.value("cenaKalk").toDouble();
    l.BilPet = o.value("bilPet").toDouble();
    l.GotBl = o.value("gotBl").toDouble();
    return l;
}

QByteArray BuildImage(const std::vector<UnsentOrder>& orders) {
    QJsonArray list;
    for (const UnsentOrder& u : orders) {
        QJsonObject o{
            {"table", u.table}, {"order", u.order}, {"key", u.key}, {"created", u.created}, {"changed", u.changed}};
        if (u.copy) {
            QJsonArray lines;
            for (const AListStolB& l : u.copy->lines)
                lines.append(LineToJson(l));
            o.insert("copy", QJsonObject{{"version", u.copy->version}, {"lines", lines}});
        }
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{"format", kFormat}, {"orders", list}}).toJson(QJsonDocument::Indented);
}

std::optional<std::vector<UnsentOrder>> ParseImage(const QByteArray& image) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(image, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject top = doc.object();
    if (top.value("format").toInt() != kFormat || !top.value("orders").isArray())
        return std::nullopt;
    std::vector<UnsentOrder> out;
    for (const QJsonValue& v : top.value("orders").toArray()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        UnsentOrder u;
        u.table = o.value("table").toInt(-1);
        u.order = o.value("order").toInt(-1);
        u.key = o.value("key").toInt();
        u.created = o.value("created").toDouble();
        u.changed = o.value("changed").toDouble();
        if (u.table < 0 || u.table > TableCount || u.order < 0 || u.order >= OrdersPerTable || u.key < 0)
            return std::nullopt;
        if (o.value("copy").isObject()) {
            const QJsonObject c = o.value("copy").toObject();
            StoredOrderCopy copy;
            copy.version = c.value("version").toDouble();
            for (const QJsonValue& l : c.value("lines").toArray()) {
                if (!l.isObject())
                    return std::nullopt;
                copy.lines.push_back(LineFromJson(l.toObject()));
            }
            u.copy = std::move(copy);
        }
        out.push_back(std::move(u));
    }
    return out;
}

} // namespace

QString UnsentOrdersPath() { return ThePaths().ExeDirBS + QStringLiteral("unsent_orders.json"); }

bool SaveUnsentOrders() {
    if (!IsNetworkMode() || ThePaths().ExeDir.isEmpty())
        return true;
    const Model& m = TheModel();
    std::vector<UnsentOrder> orders;
    for (qint32 t = 0; t < qint32(m.ListStolK.size()) && t <= TableCount; ++t) {
        const AListStolK& table = *m.ListStolK[size_t(t)];
        for (qint32 z = 0; z < qint32(table.PLStol.size()) && z < OrdersPerTable; ++z) {
            const AListStol& o = *table.PLStol[size_t(z)];
            if (o.PLStol.empty() || o.ZapBD)
                continue;
            UnsentOrder u{t, z, std::max(o.IDZAK, 0), o.DAT_SOZD, o.DAT_IZM, std::nullopt};
            if (const StoredOrderCopy* copy = o.IDZAK > 0 ? StoredCopyOf(o.IDZAK) : nullptr)
                u.copy = *copy;
            orders.push_back(std::move(u));
        }
    }
    const QString path = UnsentOrdersPath();
    QString error;
    const bool ok = orders.empty() ? (!QFile::exists(path) || QFile::remove(path))
                                   : TryWriteFileAtomic(path, BuildImage(orders), kOwnerOnly, &error);
    if (!ok)
        qCWarning(lcStorage).noquote() << "Orders waiting for the server not kept in" << path << error;
    return ok;
}

int RestoreUnsentOrders() {
    const QString path = UnsentOrdersPath();
    if (!IsNetworkMode() || ThePaths().ExeDir.isEmpty() || !QFile::exists(path))
        return 0;
    const std::optional<QByteArray> image = ReadWholeFile(path, kMaxFileSize);
    std::optional<std::vector<UnsentOrder>> orders;
    if (image)
        orders = ParseImage(*image);
    if (!orders) {
        const QString aside = SetAsideUnreadable(path);
        qCCritical(lcStorage).noquote() << "Orders waiting for the server unreadable in" << path << "- kept as"
                                        << aside;
        return 0;
    }
    Model& m = TheModel();
    int restored = 0;
    for (UnsentOrder& u : *orders) {
        if (size_t(u.table) >= m.ListStolK.size() || size_t(u.order) >= m.ListStolK[size_t(u.table)]->PLStol.size())
            continue;
        AListStol& o = *m.ListStolK[size_t(u.table)]->PLStol[size_t(u.order)];
        // Only the very order the state file holds there.
        if (o.PLStol.empty() || o.DAT_SOZD != u.created)
            continue;
        o.IDZAK = u.key;
        o.DAT_IZM = u.changed;
        o.ZapBD = false;
        if (u.key > 0 && u.copy)
            TheDbGlobals().StoredCopies[u.key] = std::move(*u.copy);
        ++restored;
    }
    return restored;
}
