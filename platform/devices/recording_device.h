#pragma once
// The test double of a device driver: it accepts every member, records every
// put, get and call in order, and answers from scripts.
//
// The record of a put is "Name=value", of a get or a call without arguments
// "Name", of a call with arguments "Name(a,b,...)"; names as the caller wrote
// them, true and false as "true"/"false", numbers in their shortest form.
#include "platform/devices/automation.h"

#include <QHash>
#include <QStringList>

#include <deque>

class RecordingDevice : public AutomationObject {
public:
    explicit RecordingDevice(QString progId = {});

    QString progId() const override { return progId_; }
    void put(const QString& name, const QVariant& value) override;
    QVariant get(const QString& name) override;
    QVariant call(const QString& name, const QVariantList& args = {}) override;

    // Everything asked, in order.
    QStringList log;
    // The last value put into each property (lower-case name).
    QHash<QString, QVariant> values;

    // The next answers of a member (any case), front first. Without a script
    // a get or call answers the last value put into that property, else 0
    // (names ending in "Description" or "Descriptor" answer an empty text).
    void script(const QString& name, std::initializer_list<QVariant> answers);
    // The n-th use of the member from now on (1 = the next one; 0 = every
    // use) raises AutomationError.
    void failOn(const QString& name, int nth = 0);

    // The log from the first entry equal to `from` (the whole log when empty;
    // nothing when no entry is equal).
    QStringList logFrom(const QString& from) const;

private:
    QVariant answer(const QString& name);
    void maybeFail(const QString& name);

    QString progId_;
    QHash<QString, std::deque<QVariant>> scripts_;
    QHash<QString, int> failures_; // countdown; 0 = always
};

// The record text of a value (as RecordingDevice writes it).
QString RecordedValue(const QVariant& value);
