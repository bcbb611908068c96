#include "core/storage/pending_paid_writes.h"

#include "core/base/paths.h"
#include "core/log/logging.h"
#include "core/storage/json_lists.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A larger file is not one of ours.
constexpr qint64 kMaxFileSize = qint64(16) << 20;
constexpr int kFormat = 1;

QJsonObject RowToJson(const PaidOrderRow& r) {
    return QJsonObject{{"key", r.key},         {"comp", r.comp},     {"paidAt", r.paidAt},     {"nchek", r.nchek},
                       {"klient", r.klient},   {"idOb", r.idOb},     {"skidka", r.skidka},     {"summa", r.summa},
                       {"sumSkid", r.sumSkid}, {"obsluz", r.obsluz}, {"sumItogo", r.sumItogo}, {"avans", r.avans},
                       {"nal", r.nal},         {"sdacha", r.sdacha}, {"idkl", r.idkl}};
}

PaidOrderRow RowFromJson(const QJsonObject& o) {
    PaidOrderRow r;
    r.key = o.value("key").toInt();
    r.comp = o.value("comp").toInt();
    r.paidAt = o.value("paidAt").toDouble();
    r.nchek = o.value("nchek").toInt();
    r.klient = quint8(std::clamp(o.value("klient").toInt(), 0, 255));
    r.idOb = o.value("idOb").toInt();
    r.skidka = quint8(std::clamp(o.value("skidka").toInt(), 0, 255));
    r.summa = o.value("summa").toDouble();
    r.sumSkid = o.value("sumSkid").toDouble();
    r.obsluz = o.value("obsluz").toDouble();
    r.sumItogo = o.value("sumItogo").toDouble();
    r.avans = o.value("avans").toDouble();
    r.nal = o.value("nal").toDouble();
    r.sdacha = o.value("sdacha").toDouble();
    r.idkl = o.value("idkl").toInt();
    return r;
}

QByteArray BuildImage(const std::vector<PendingPaidWrite>& writes) {
    QJsonArray list;
    for (const PendingPaidWrite& w : writes) {
        QJsonArray lines;
        for (const auto& l : w.lines)
            lines.append(OrderLineToJson(*l, false));
        QJsonObject o = RowToJson(w.row);
        o.insert("lines", lines);
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{"format", kFormat}, {"writes", list}}).toJson(QJsonDocument::Indented);
}

// Nothing when the image is not a list of pending writes.
std::optional<std::vector<PendingPaidWrite>> ParseImage(const QByteArray& image) {
    const std::optional<QJsonArray> list = JsonListOf(image, kFormat, QLatin1StringView("writes"));
    if (!list)
        return std::nullopt;
    std::vector<PendingPaidWrite> out;
    for (const QJsonValue& v : *list) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        PendingPaidWrite w;
        w.row = RowFromJson(o);
        if (w.row.key <= 0)
            return std::nullopt;
        for (const QJsonValue& l : o.value("lines").toArray()) {
            if (!l.isObject())
                return std::nullopt;
            auto line = std::make_unique<AListStolB>();
            OrderLineFromJson(l.toObject(), *line);
            w.lines.push_back(std::move(line));
        }
        out.push_back(std::move(w));
    }
    return out;
}

} // namespace

QString PendingPaidWritesPath() { return ThePaths().ExeDirBS + QStringLiteral("paid_pending.json"); }

std::vector<PendingPaidWrite> LoadPendingPaidWrites() {
    const QString path = PendingPaidWritesPath();
    if (!QFile::exists(path))
        return {};
    const std::optional<QByteArray> image = ReadWholeFile(path, kMaxFileSize);
    std::optional<std::vector<PendingPaidWrite>> writes;
    if (image)
        writes = ParseImage(*image);
    if (!writes) {
        const QString aside = SetAsideUnreadable(path);
        qCCritical(lcStorage).noquote() << "Pending paid states unreadable in" << path << "- kept as" << aside;
        PaymentNoticeInfo notice;
        notice.what = PaymentNotice::PaidPendingUnreadable;
        notice.path = path;
        notice.copy = aside;
        ReportPaymentNotice(notice);
        return {};
    }
    return std::move(*writes);
}

bool SavePendingPaidWrites(const std::vector<PendingPaidWrite>& writes, QString* error) {
    const QString path = PendingPaidWritesPath();
    if (writes.empty()) {
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("cannot remove ") + path;
        return false;
    }
    return TryWriteFileAtomic(path, BuildImage(writes), kOwnerOnly, error);
}

bool AddPendingPaidWrite(PendingPaidWrite write, QString* error) {
    std::vector<PendingPaidWrite> writes = LoadPendingPaidWrites();
    std::erase_if(writes, [&](const PendingPaidWrite& w) { return w.row.key == write.row.key; });
    writes.push_back(std::move(write));
    return SavePendingPaidWrites(writes, error);
}

std::set<qint32> PendingPaidKeys() {
    std::set<qint32> keys;
    if (!QFile::exists(PendingPaidWritesPath()))
        return keys;
    for (const PendingPaidWrite& w : LoadPendingPaidWrites())
        keys.insert(w.row.key);
    return keys;
}

bool HasPendingPaidWrite(qint32 key) { return key > 0 && PendingPaidKeys().count(key) > 0; }
