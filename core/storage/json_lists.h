#pragma once
// What the program's own JSON files share: a top object with a format number
// and one list, and order lines as they stand in such a list.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1StringView>

#include <optional>

struct AListStolB;

// The list under `key` of an image whose top object has the format number
// `format`; nothing when the image is anything else.
std::optional<QJsonArray> JsonListOf(const QByteArray& image, int format, QLatin1StringView key);

// An order line's fields; its name only where `withName`.
QJsonObject OrderLineToJson(const AListStolB& l, bool withName);
// The line of such an object, into `l` (its name into both name fields where
// the object has one); bytes out of range are clamped.
void OrderLineFromJson(const QJsonObject& o, AListStolB& l);
