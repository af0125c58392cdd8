/*
 * Converts launcher items and section templates between memory and the JSON of the data file. One
 * pair of helpers reads and writes the fields both kinds of item share, and an item adds its
 * identifier and a fixed type. Reading reports no errors: wrong or missing fields become empty
 * text or defaults, so whether an object was launcher data at all must be judged by the caller.
 */
#include "core/launcherdata.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QUuid>

namespace {

// Known by name too, so the item editor's signal works across queued
// connections and name lookups.
[[maybe_unused]] const int s_elementTypeId = qRegisterMetaType<LauncherElement>("LauncherElement");

QString textOf(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// The four fields that items and template items share.
LauncherElement readFields(const QJsonObject &object)
{
    // The id stays empty here, which is how template items remain without one.
    LauncherElement element;
    element.name = textOf(object, QLatin1StringView("name"));
    element.shortcutType = textOf(object, QLatin1StringView("shortcutType"));
    element.value = textOf(object, QLatin1StringView("value"));
    element.iconPath = textOf(object, QLatin1StringView("iconPath"));
    return element;
}

QJsonObject writeFields(const LauncherElement &element)
{
    QJsonObject object;
    object.insert(QLatin1StringView("name"), element.name);
    object.insert(QLatin1StringView("shortcutType"), element.shortcutType);
    object.insert(QLatin1StringView("value"), element.value);
    object.insert(QLatin1StringView("iconPath"), element.iconPath);
    return object;
}

} // namespace

QString LauncherElement::newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

LauncherElement LauncherElement::fromJson(const QJsonObject &object)
{
    LauncherElement element = readFields(object);
    element.id = textOf(object, QLatin1StringView("id"));
    // The new identifier is random and lives only in memory until the data is saved.
    if (element.id.isEmpty())
        element.id = newId();
    return element;
}

QJsonObject LauncherElement::toJson() const
{
    QJsonObject object = writeFields(*this);
    // A fixed marker that fromJson() does not read; the kind of launch is in "shortcutType".
    object.insert(QLatin1StringView("type"), QStringLiteral("shortcut"));
    object.insert(QLatin1StringView("id"), id);
    return object;
}

SectionTemplate SectionTemplate::fromJson(const QJsonObject &object)
{
    SectionTemplate tpl;
    tpl.name = textOf(object, QLatin1StringView("name"));
    const QJsonValue icon = object.value(QLatin1StringView("icon"));
    // Only a missing key gives the default glyph; a value that is no number, null included, gives
    // 0.
    tpl.icon = icon.isUndefined() ? DefaultIcon : quint32(icon.toInteger(0));
    const QJsonArray items = object.value(QLatin1StringView("items")).toArray();
    tpl.items.reserve(items.size());
    for (const QJsonValue &item : items)
        tpl.items.append(readFields(item.toObject()));
    return tpl;
}

QJsonObject SectionTemplate::toJson() const
{
    QJsonArray array;
    for (const LauncherElement &item : items)
        array.append(writeFields(item));
    QJsonObject object;
    object.insert(QLatin1StringView("name"), name);
    // QJsonValue has no unsigned constructor, and qint64 holds every quint32 exactly.
    object.insert(QLatin1StringView("icon"), qint64(icon));
    object.insert(QLatin1StringView("items"), array);
    return object;
}
