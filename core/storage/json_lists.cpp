#include "core/storage/json_lists.h"

#include "core/model/records.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

std::optional<QJsonArray> JsonListOf(const QByteArray& image, int format, QLatin1StringView key) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(image, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject top = doc.object();
    if (top.value("format").toInt() != format || !top.value(key).isArray())
        return std::nullopt;
    return top.value(key).toArray();
}

QJsonObject OrderLineToJson(const AListStolB& l, bool withName) {
    QJsonObject o{{"id", l.ID},
                  {"izm", l.DAT_IZM},
                  {"otm", l.DAT_OTM},
                  {"kol", l.Kol},
                  {"porc", l.Porc},
                  {"cena", l.Cena},
                  {"prim", l.Prim},
                  {"otv", l.Otvets},
                  {"otvKuh", l.OtvKuh},
                  {"notSkid", l.NotSkid},
                  {"postSkid", l.PostSkid},
                  {"idMod", l.IDModif},
                  {"cenaKalk", l.CenaKalk},
                  {"bilPet", l.BilPet},
                  {"gotBl", l.GotBl}};
    if (withName)
        o.insert("name", l.Naim);
    return o;
}

void OrderLineFromJson(const QJsonObject& o, AListStolB& l) {
    l.ID = o.value("id").toInt();
    if (o.contains("name"))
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
    l.PostSkid = quint8(std::clamp(o.value("postSkid").toInt(), 0, 255));
    l.IDModif = o.value("idMod").toInt();
    l.CenaKalk = o.value("cenaKalk").toDouble();
    l.BilPet = o.value("bilPet").toDouble();
    l.GotBl = o.value("gotBl").toDouble();
}
