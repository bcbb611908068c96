#pragma once
// A user data set: the program supplies its rows through callbacks. Two
// kinds, as the callers need them:
// - a counted set: the row count is set by the program, the current row is
//   RecNo (0-based) and OnGetValue answers the field of that row;
// - a cursor set: OnFirst / OnNext move the program's own cursor and
//   OnCheckEOF says when it has passed the end (master/detail reports).
// A data set is not owned by a report; several reports may share one.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class ReportDataSet {
public:
    explicit ReportDataSet(QString name = {}, QStringList fields = {})
        : name_(std::move(name)), fields_(std::move(fields)) {}

    const QString& name() const { return name_; }
    const QStringList& fields() const { return fields_; }
    void setFields(const QStringList& fields) { fields_ = fields; }

    // The row count of a counted set (RangeEndCount).
    int RangeEndCount = 0;
    // The current row, 0-based.
    int RecNo = 0;

    // The value of a field of the current row; an unknown field gives an
    // empty value (the callback compares names without case).
    std::function<QVariant(const QString& field)> OnGetValue;
    std::function<void()> OnFirst;
    std::function<void()> OnNext;
    std::function<bool()> OnCheckEOF;

    void First() {
        RecNo = 0;
        if (OnFirst)
            OnFirst();
    }
    void Next() {
        ++RecNo;
        if (OnNext)
            OnNext();
    }
    bool Eof() const { return OnCheckEOF ? OnCheckEOF() : RecNo >= RangeEndCount; }
    QVariant value(const QString& field) const { return OnGetValue ? OnGetValue(field) : QVariant(); }

private:
    QString name_;
    QStringList fields_;
};
