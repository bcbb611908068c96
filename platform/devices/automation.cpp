/*
 * Implements the AutomationObject helpers, the AutomationError message and the table-driven
 * AutomationMembers used by the emulators. Members live in one map keyed by the lower-cased name,
 * so put, get and call all resolve a name through find, which raises AutomationError for a name
 * that was never added. A put refuses methods and read-only properties, and only a put that
 * succeeds reaches propertyChanged. The protected value accessors go through findOrNull and give
 * an empty QVariant, rather than an error, for an unknown name.
 */
#include "platform/devices/automation.h"

AutomationError::AutomationError(const QString& member, const QString& message)
    : std::runtime_error((member + QStringLiteral(": ") + message).toStdString()), member_(member), message_(message) {}

int AutomationObject::callInt(const QString& name, const QVariantList& args) { return call(name, args).toInt(); }

int AutomationObject::getInt(const QString& name) { return get(name).toInt(); }

QString AutomationObject::getString(const QString& name) { return get(name).toString(); }

AutomationMembers::AutomationMembers(QString progId) : progId_(std::move(progId)) {}

void AutomationMembers::addProperty(const QString& name, const QVariant& initial, bool readOnly) {
    Member m;
    m.name = name;
    m.readOnly = readOnly;
    m.value = initial;
    // Adding a name that already exists, in any case, replaces the earlier member entirely,
    // including whether it is a property or a method.
    members_[name.toLower()] = std::move(m);
}

void AutomationMembers::addMethod(const QString& name, Method method) {
    Member m;
    m.name = name;
    m.isMethod = true;
    m.method = std::move(method);
    members_[name.toLower()] = std::move(m);
}

AutomationMembers::Member& AutomationMembers::find(const QString& name) {
    auto it = members_.find(name.toLower());
    if (it == members_.end())
        throw AutomationError(name, QStringLiteral("Unknown name."));
    // The reference stays valid while the member is in the map, so callers can change the value in
    // place.
    return it->second;
}

const AutomationMembers::Member* AutomationMembers::findOrNull(const QString& name) const {
    auto it = members_.find(name.toLower());
    return it == members_.end() ? nullptr : &it->second;
}

void AutomationMembers::put(const QString& name, const QVariant& value) {
    Member& m = find(name);
    if (m.isMethod || m.readOnly)
        throw AutomationError(name, QStringLiteral("Member not found or read-only."));
    m.value = value;
    // Receives the declared spelling, not the caller's, so a put of "PORTNUMBER" on a property
    // declared as "PortNumber" reports "PortNumber".
    propertyChanged(m.name);
}

QVariant AutomationMembers::get(const QString& name) {
    Member& m = find(name);
    // A get of a method's name runs it with an empty argument list.
    if (m.isMethod)
        return m.method({});
    return m.value;
}

QVariant AutomationMembers::call(const QString& name, const QVariantList& args) {
    Member& m = find(name);
    if (!m.isMethod) {
        // A call of a property's name with no arguments acts as a get; with arguments it fails.
        if (!args.isEmpty())
            throw AutomationError(name, QStringLiteral("Not a method."));
        return m.value;
    }
    return m.method(args);
}

QVariant AutomationMembers::value(const QString& name) const {
    const Member* m = findOrNull(name);
    return m ? m->value : QVariant();
}

void AutomationMembers::setValue(const QString& name, const QVariant& value) {
    // An unknown name is ignored without error, unlike put.
    if (Member* m = const_cast<Member*>(findOrNull(name)))
        m->value = value;
}

bool AutomationMembers::boolValue(const QString& name) const {
    const QVariant v = value(name);
    // Automation passes true as -1; any non-zero number or "true" is on.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    // Example: -1 or 5 gives true and 0 or "0" gives false; "TRUE" is no number and falls through
    // to the text test, while "yes" or an unknown name gives false.
    const double d = v.toDouble(&ok);
    if (ok)
        return d != 0;
    return v.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

int IntArgument(const QString& member, const QVariantList& args, int index) {
    if (index >= args.size())
        throw AutomationError(member, QStringLiteral("Invalid number of parameters."));
    bool ok = false;
    // A string such as "12" converts; "abc" or an empty value fails ok and raises a type mismatch.
    const int v = args[index].toInt(&ok);
    if (!ok)
        throw AutomationError(member, QStringLiteral("Type mismatch."));
    return v;
}

QString TextArgument(const QString& member, const QVariantList& args, int index) {
    if (index >= args.size())
        throw AutomationError(member, QStringLiteral("Invalid number of parameters."));
    // Any value converts to text, so only a missing argument raises.
    return args[index].toString();
}
