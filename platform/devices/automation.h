#pragma once
// The automation objects through which the program talks to its outside
// devices (fiscal registers, the bank-card terminal, the customer display).
// A device is driven by name: property puts, property gets and method calls,
// names compared without regard to case, as late-bound automation does. A get
// of a method's name calls the method without arguments. Any member that
// fails (unknown name, wrong arguments, a driver that cannot be reached)
// raises AutomationError; a device that answers with a result code does not
// raise, the code is its answer.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <stdexcept>
#include <unordered_map>

class AutomationError : public std::runtime_error {
public:
    AutomationError(const QString& member, const QString& message);
    const QString& member() const { return member_; }
    const QString& message() const { return message_; }

private:
    QString member_;
    QString message_;
};

class AutomationObject {
public:
    virtual ~AutomationObject() = default;

    // The automation name the object was created by ("AddIn.FprnM45", ...).
    virtual QString progId() const = 0;
    virtual void put(const QString& name, const QVariant& value) = 0;
    virtual QVariant get(const QString& name) = 0;
    virtual QVariant call(const QString& name, const QVariantList& args = {}) = 0;

    // The result of a call or get as an integer (0 for a value that is none)
    // and as text.
    int callInt(const QString& name, const QVariantList& args = {});
    int getInt(const QString& name);
    QString getString(const QString& name);
};

// An automation object made of a table of properties and methods; the
// emulators are built on it.
class AutomationMembers : public AutomationObject {
public:
    using Method = std::function<QVariant(const QVariantList& args)>;

    explicit AutomationMembers(QString progId);

    QString progId() const override { return progId_; }
    void put(const QString& name, const QVariant& value) override;
    QVariant get(const QString& name) override;
    QVariant call(const QString& name, const QVariantList& args = {}) override;

protected:
    // A property with its start value. A read-only property refuses puts.
    void addProperty(const QString& name, const QVariant& initial, bool readOnly = false);
    void addMethod(const QString& name, Method method);
    // Called after every successful put, with the name as it was declared.
    virtual void propertyChanged(const QString& /*name*/) {}

    QVariant value(const QString& name) const;
    void setValue(const QString& name, const QVariant& value);
    int intValue(const QString& name) const { return value(name).toInt(); }
    double doubleValue(const QString& name) const { return value(name).toDouble(); }
    QString stringValue(const QString& name) const { return value(name).toString(); }
    bool boolValue(const QString& name) const;

private:
    struct Member {
        QString name; // as declared
        bool isMethod = false;
        bool readOnly = false;
        QVariant value;
        Method method;
    };
    Member& find(const QString& name);
    const Member* findOrNull(const QString& name) const;

    QString progId_;
    std::unordered_map<QString, Member> members_; // key: lower-case name
};

// The integer argument `index` of a call, or AutomationError when it is
// missing or no number.
int IntArgument(const QString& member, const QVariantList& args, int index);
QString TextArgument(const QString& member, const QVariantList& args, int index);
