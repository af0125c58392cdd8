#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One launch target: a launcher item, a template item (no identifier) or a
// row that the quick-search sources turn into something launchable.
struct LauncherElement
{
    QString id;
    QString name;
    QString shortcutType;
    QString value;
    QString iconPath;

    // Reads an item object of the data file; a missing, empty or non-text
    // "id" gets a fresh identifier.
    static LauncherElement fromJson(const QJsonObject &object);
    // The item object of the data file, with "type": "shortcut".
    QJsonObject toJson() const;

    // A fresh item identifier: a random UUID without braces.
    static QString newId();

    bool operator==(const LauncherElement &other) const = default;
};

Q_DECLARE_METATYPE(LauncherElement)

// A named set of items from which a section can be created.
struct SectionTemplate
{
    // The folder glyph, offered as a new section's icon.
    static constexpr quint32 DefaultIcon = 0xE2C7;

    QString name;
    quint32 icon = DefaultIcon;
    QList<LauncherElement> items;

    static SectionTemplate fromJson(const QJsonObject &object);
    // Template items are written without "type" and "id".
    QJsonObject toJson() const;

    bool operator==(const SectionTemplate &other) const = default;
};

// The whole persisted launcher data. Sections are called categories here and
// in the data file; their display order is that of `categories` alone.
struct LauncherData
{
    QString defaultCategory;
    QStringList categories;
    QMap<QString, quint32> categoryIcons;
    QMap<QString, QList<LauncherElement>> sectionElements;
    QList<SectionTemplate> templates;

    bool operator==(const LauncherData &other) const = default;
};
