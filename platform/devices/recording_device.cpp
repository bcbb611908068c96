/*
 * Implements the recording device. Each put, get and call first appends its record to log, then
 * checks the member's failure countdown, and only then stores or answers. Members are matched
 * case-insensitively through lower-cased keys in values, scripts_ and failures_, while the log
 * keeps names as the caller wrote them. A get or call answers from the member's script queue
 * first, then with the last value put, then with a default.
 */
#include "platform/devices/recording_device.h"

#include "core/text/numbers.h"

RecordingDevice::RecordingDevice(QString progId) : progId_(std::move(progId)) {}

QString RecordedValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: return FloatToDotText(value.toDouble());
    default: return value.toString();
    }
}

// A countdown of 0 throws on every use and stays in place. A countdown n > 0 drops by one on each
// use, throws once when it reaches 0, and is then removed. Example: failOn("Open", 2) lets the
// next use pass and fails the one after it.
void RecordingDevice::maybeFail(const QString& name) {
    auto it = failures_.find(name.toLower());
    if (it == failures_.end())
        return;
    if (it.value() == 0)
        throw AutomationError(name, QStringLiteral("Scripted failure."));
    if (--it.value() == 0) {
        failures_.erase(it);
        throw AutomationError(name, QStringLiteral("Scripted failure."));
    }
}

void RecordingDevice::put(const QString& name, const QVariant& value) {
    // The record is written before maybeFail, so a scripted failure still shows in the log, but
    // the value is not stored.
    log << name + u'=' + RecordedValue(value);
    maybeFail(name);
    values[name.toLower()] = value;
}

QVariant RecordingDevice::answer(const QString& name) {
    const QString key = name.toLower();
    auto it = scripts_.find(key);
    if (it != scripts_.end() && !it.value().empty()) {
        QVariant v = it.value().front();
        it.value().pop_front();
        return v;
    }
    if (values.contains(key))
        return values.value(key);
    // This is checked after values, so a description that was put earlier wins over the empty
    // text.
    if (key.endsWith(QStringLiteral("description")) || key.endsWith(QStringLiteral("descriptor")))
        return QString();
    return 0;
}

QVariant RecordingDevice::get(const QString& name) {
    log << name;
    maybeFail(name);
    return answer(name);
}

QVariant RecordingDevice::call(const QString& name, const QVariantList& args) {
    if (args.isEmpty()) {
        log << name;
    } else {
        QStringList parts;
        for (const QVariant& a : args)
            parts << RecordedValue(a);
        log << name + u'(' + parts.join(u',') + u')';
    }
    maybeFail(name);
    return answer(name);
}

void RecordingDevice::script(const QString& name, std::initializer_list<QVariant> answers) {
    auto& queue = scripts_[name.toLower()];
    for (const QVariant& a : answers)
        queue.push_back(a);
}

void RecordingDevice::failOn(const QString& name, int nth) { failures_[name.toLower()] = nth; }

QStringList RecordingDevice::logFrom(const QString& from) const {
    if (from.isEmpty())
        return log;
    const qsizetype i = log.indexOf(from);
    return i < 0 ? QStringList() : log.mid(i);
}
