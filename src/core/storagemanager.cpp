/*
 * Turns the bytes of the launcher data file into a LauncherData that has at least one category and
 * a default category from that list. The readers start from an empty LauncherData, parse into it
 * with one of two layout readers, chosen by whether the root has "sectionElements", make item
 * identifiers unique and then judge whether the object looked like launcher data. The default
 * repair comes last and runs after every outcome, so the caller can use the data even when the
 * result reports a failure. Of the three readers, only loadData may rename the file it was given.
 */
#include "core/storagemanager.h"

#include "platform/appdatafolder.h"
#include "platform/backupfile.h"
#include "platform/regularfile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

const QLatin1StringView KeyCategories("categories");
const QLatin1StringView KeyCategoryIcons("categoryIcons");
const QLatin1StringView KeyDefaultCategory("defaultCategory");
const QLatin1StringView KeySectionElements("sectionElements");
const QLatin1StringView KeyTemplates("templates");
const QLatin1StringView KeyItems("items");

// A missing key and a value of another type both come back empty, so a number 5 under "name" reads
// as no name, not as the text "5".
QString textOf(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Keys of the wrong type convert to an empty array or object, so their loop simply does not run;
// the shape is judged later by holdsLauncherData.
void readCurrentLayout(const QJsonObject &root, LauncherData &data)
{
    const QJsonArray categories = root.value(KeyCategories).toArray();
    data.categories.reserve(categories.size());
    // A non-text entry becomes an empty name instead of being skipped; holdsLauncherData rejects
    // such a list afterwards.
    for (const QJsonValue &name : categories)
        data.categories.append(name.isString() ? name.toString() : QString());

    // An icon value that is not a whole number becomes 0.
    const QJsonObject icons = root.value(KeyCategoryIcons).toObject();
    for (auto it = icons.constBegin(); it != icons.constEnd(); ++it)
        data.categoryIcons.insert(it.key(), quint32(it.value().toInteger(0)));

    // Section names are stored as they stand: one that is absent from the categories list keeps
    // its items in the map but is not added to the display order.
    const QJsonObject sections = root.value(KeySectionElements).toObject();
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it) {
        const QJsonArray array = it.value().toArray();
        QList<LauncherElement> items;
        items.reserve(array.size());
        for (const QJsonValue &item : array)
            items.append(LauncherElement::fromJson(item.toObject()));
        data.sectionElements.insert(it.key(), items);
    }
}

// Items used to carry their section and a group inside it; a section now
// lists its groups one after another, in name order.
void readOlderLayout(const QJsonObject &root, LauncherData &data)
{
    for (const QJsonValue &entry : root.value(KeyCategories).toArray()) {
        if (entry.isString())
            data.categories.append(entry.toString());
        else if (entry.isObject())
            data.categories.append(textOf(entry.toObject(), QLatin1StringView("name")));
    }

    // The outer hash has no useful order and needs none, since the result is built by walking the
    // categories; the inner map is what sorts the groups by name.
    QHash<QString, QMap<QString, QList<LauncherElement>>> groups;
    for (const QJsonValue &entry : root.value(KeyItems).toArray()) {
        const QJsonObject object = entry.toObject();
        LauncherElement item;
        // Items of this layout get a new identifier on every read, so two reads of the same file
        // give different ones.
        item.id = LauncherElement::newId();
        item.name = textOf(object, QLatin1StringView("name"));
        item.shortcutType = textOf(object, QLatin1StringView("type"));
        item.value = textOf(object, QLatin1StringView("value"));
        item.iconPath = textOf(object, QLatin1StringView("iconPath"));
        const QString section = textOf(object, QLatin1StringView("category"));
        QString group = textOf(object, QLatin1StringView("subCategory"));
        if (group.isEmpty())
            group = StorageManager::DefaultGroup;
        // An item may name a section that the list lacks; the section is added at the end, or the
        // final loop would never reach its items.
        if (!data.categories.contains(section))
            data.categories.append(section);
        groups[section][group].append(item);
    }

    for (const QString &section : std::as_const(data.categories)) {
        // The lookup creates the entry, so a section without items still gets an empty list.
        QList<LauncherElement> &items = data.sectionElements[section];
        if (!items.isEmpty())
            continue; // a name listed twice
        for (const QList<LauncherElement> &group : std::as_const(groups[section]))
            items += group;
    }
}

// A later copy of an identifier would make edits and deletes hit the first
// item, so it gets an identifier of its own.
void makeIdsUnique(LauncherData &data)
{
    // Sections are walked in name order, not display order, and that decides which copy keeps its
    // identifier: one shared by "Games" and "Work" stays with the item in "Games". Template items
    // are not part of this.
    QSet<QString> seen;
    for (auto it = data.sectionElements.begin(); it != data.sectionElements.end(); ++it) {
        for (LauncherElement &item : it.value()) {
            if (seen.contains(item.id))
                item.id = LauncherElement::newId();
            seen.insert(item.id);
        }
    }
}

// The list is filled before the default is checked, because first() needs a non-empty list. With
// categories Work and Games and a stored default of "Old", the default becomes Work; if "Default"
// were also listed, it would win.
void repairDefaults(LauncherData &data)
{
    if (data.categories.isEmpty())
        data.categories.append(StorageManager::DefaultCategory);
    if (data.defaultCategory.isEmpty() || !data.categories.contains(data.defaultCategory)) {
        data.defaultCategory = data.categories.contains(StorageManager::DefaultCategory)
            ? StorageManager::DefaultCategory
            : data.categories.first();
    }
}

// An empty array passes for any type, so a section without items counts as well-formed.
bool isArrayOf(const QJsonValue &value, QJsonValue::Type type)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    return std::all_of(array.begin(), array.end(),
        [type](const QJsonValue &element) { return element.type() == type; });
}

// Another program's JSON file reads as the defaults, and taking it for an
// import would wipe everything: launcher data has its keys in the types
// this program writes, and something to show. What is wrong inside an
// entry is read leniently as before.
bool holdsLauncherData(const QJsonObject &root, const LauncherData &data)
{
    const bool current = root.contains(KeySectionElements);
    // Here and below, a missing key is accepted; only a key that is present with the wrong shape
    // rejects the document.
    if (root.contains(KeyCategories)) {
        const QJsonValue categories = root.value(KeyCategories);
        // The older layout also listed sections as objects and skipped the rest.
        if (current ? !isArrayOf(categories, QJsonValue::String) : !categories.isArray())
            return false;
    }
    if (current) {
        const QJsonValue sections = root.value(KeySectionElements);
        if (!sections.isObject())
            return false;
        const QJsonObject object = sections.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!isArrayOf(it.value(), QJsonValue::Object))
                return false;
        }
    } else if (root.contains(KeyItems) && !isArrayOf(root.value(KeyItems), QJsonValue::Object)) {
        return false;
    }
    if (root.contains(KeyTemplates) && !isArrayOf(root.value(KeyTemplates), QJsonValue::Object))
        return false;
    if (root.contains(KeyCategoryIcons) && !root.value(KeyCategoryIcons).isObject())
        return false;
    // An entry of another program's list names no section or template of ours.
    const bool namedSection = std::any_of(data.categories.cbegin(), data.categories.cend(),
        [](const QString &name) { return !name.isEmpty(); });
    const bool namedTemplate = std::any_of(data.templates.cbegin(), data.templates.cend(),
        [](const SectionTemplate &tpl) { return !tpl.name.isEmpty(); });
    // The names must be checked before repairDefaults runs, since it would add a named category to
    // any document. In the older layout, a lone item without a category yields one section with an
    // empty name, so both flags stay false.
    return namedSection || namedTemplate;
}

// Expects empty data, because the layout readers append to it. The verdict comes last, as it needs
// the names that were read.
StorageManager::ReadResult parseBytes(const QByteArray &bytes, LauncherData &data, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (!document.isObject()) {
        // A document such as a top-level array parses without an error, so the parser has no
        // message to offer for it.
        if (problem) {
            *problem = error.error == QJsonParseError::NoError
                ? QStringLiteral("not an object")
                : QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset);
        }
        // Whitespace alone counts as blank, which keeps loadData from setting aside a file with
        // nothing in it.
        return bytes.trimmed().isEmpty() ? StorageManager::ReadResult::Blank
                                         : StorageManager::ReadResult::NotObject;
    }

    const QJsonObject root = document.object();
    data.defaultCategory = textOf(root, KeyDefaultCategory);
    const QJsonArray templates = root.value(KeyTemplates).toArray();
    data.templates.reserve(templates.size());
    for (const QJsonValue &tpl : templates)
        data.templates.append(SectionTemplate::fromJson(tpl.toObject()));

    // The presence of the key decides, not its type: a "sectionElements" of the wrong type still
    // takes this branch and is then rejected.
    if (root.contains(KeySectionElements))
        readCurrentLayout(root, data);
    else
        readOlderLayout(root, data);
    makeIdsUnique(data);

    return holdsLauncherData(root, data) ? StorageManager::ReadResult::Loaded
                                         : StorageManager::ReadResult::NoLauncherData;
}

// Missing and unreadable files return before any parsing, leaving the data and the problem text
// untouched.
StorageManager::ReadResult parse(const QString &filePath, LauncherData &data, QString *problem)
{
    QByteArray bytes;
    switch (RegularFile::read(filePath, StorageManager::fileSizeLimit(), bytes)) {
    case RegularFile::Status::Missing:
        return StorageManager::ReadResult::Missing;
    case RegularFile::Status::Unreadable:
        return StorageManager::ReadResult::Unreadable;
    case RegularFile::Status::Read:
        break;
    }
    return parseBytes(bytes, data, problem);
}

} // namespace

qint64 StorageManager::s_fileSizeLimit = StorageManager::MaxFileSize;

qint64 StorageManager::fileSizeLimit()
{
    return s_fileSizeLimit;
}

// The limit is shared by the whole process and applies to reading as well as to saveData.
void StorageManager::setFileSizeLimit(qint64 bytes)
{
    s_fileSizeLimit = bytes;
}

QString StorageManager::appDataDir()
{
    return AppDataFolder::path();
}

StorageManager::ReadResult StorageManager::readData(const QString &filePath, LauncherData &data)
{
    // Clears what the caller passed in, or the new entries would be appended to the old ones.
    data = LauncherData();
    const ReadResult result = parse(filePath, data, nullptr);
    repairDefaults(data);
    return result;
}

StorageManager::ReadResult StorageManager::readBytes(const QByteArray &bytes, LauncherData &data)
{
    data = LauncherData();
    const ReadResult result = parseBytes(bytes, data, nullptr);
    repairDefaults(data);
    return result;
}

LauncherData StorageManager::loadData(const QString &filePath, ReadResult *result)
{
    LauncherData data;
    QString problem;
    const ReadResult outcome = parse(filePath, data, &problem);
    repairDefaults(data);
    // Only content that could not be parsed into an object is renamed, so that a later save to
    // this path does not overwrite it. Blank files and foreign JSON objects stay where they are.
    // The reported outcome does not depend on whether the rename worked.
    if (outcome == ReadResult::NotObject)
        moveAside(filePath, problem);
    if (result)
        *result = outcome;
    return data;
}

QString StorageManager::backupPath(const QString &filePath)
{
    return BackupFile::backupPath(filePath);
}

bool StorageManager::moveAside(const QString &filePath, const QString &reason)
{
    return BackupFile::moveAside(filePath, reason);
}
