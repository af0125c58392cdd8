#pragma once

#include "core/launcherdata.h"

#include <QObject>

// The one owner of the launcher data at run time. Every accepted change
// rewrites the data file before its change signal goes out, so a receiver
// sees the new data and the file already written. A change that cannot be
// written stays in memory and is announced by saveFailed.
class LauncherModel : public QObject
{
    Q_OBJECT

public:
    // The folder glyph, shown for a section without an icon entry.
    static constexpr quint32 DefaultCategoryIcon = 0xE2C7;
    // Free names count up to this number before giving up.
    static constexpr int MaxNameSuffix = 999;

    explicit LauncherModel(const QString &jsonPath, QObject *parent = nullptr);

    const LauncherData &data() const { return m_data; }
    const QList<SectionTemplate> &templates() const { return m_data.templates; }
    QString currentCategory() const { return m_currentCategory; }

    const QList<LauncherElement> &getItems(const QString &category) const;
    quint32 getCategoryIcon(const QString &cat) const;
    const QList<LauncherElement> *locateElementById(
        const QString &id, QString &outCat, int &outIndex) const;
    int templateIndexOf(const QString &name) const;
    QString suggestSectionName(const QString &base) const;
    QString suggestItemName(const QString &category, const QString &base) const;

    void setCurrentCategory(const QString &category);

    bool addCategory(const QString &newCat, quint32 icon);
    bool editCategory(const QString &oldName, const QString &newName, quint32 newIcon);
    void deleteCategory(const QString &targetCat);
    // Accepts only a reordering of the current section list.
    bool saveReorderedCategories(const QStringList &newCategories);
    bool createCategoryFromTemplate(
        const QString &templateName, const QString &newCat, quint32 icon);

    void saveItem(const QString &category, const LauncherElement &item, int index);
    void deleteItem(const QString &category, const QString &itemId);
    bool duplicateItem(const QString &category, const QString &itemId, QString *outNewId = nullptr);
    bool moveItemToCategory(const QString &fromCat, const QString &itemId, const QString &toCat);
    void saveReorderedItems(const QString &category, const QList<LauncherElement> &newItems);

    void saveTemplate(const SectionTemplate &tpl);
    bool renameTemplate(const QString &oldName, const QString &newName, quint32 newIcon);
    void deleteTemplate(const QString &name);

    enum class ImportResult { Imported, NoLauncherData, NotSaved };

    // Both leave the data as it was when the data file cannot be written:
    // the caller reports that, not saveFailed.
    bool resetData();
    // Nothing changes for a file that holds no launcher data either.
    ImportResult importData(const QString &sourceJsonPath);

Q_SIGNALS:
    void categoriesChanged();
    void itemsChanged(const QString &category);
    void currentCategoryChanged(const QString &category);
    void templatesChanged();
    // A change could not be written to the data file at `path`. Sent once,
    // and again only after a later save succeeded.
    void saveFailed(const QString &path);

private:
    bool save();
    void saveChange();
    void repairDefaultCategory();
    void migrateLegacyIcons();
    int indexOfItem(const QString &category, const QString &itemId) const;

    QString m_jsonPath;
    LauncherData m_data;
    QString m_currentCategory;
    // Set when the data file existed but could not be read: it is moved
    // aside before anything replaces it.
    bool m_keepUnreadableFile = false;
    bool m_saveFailureReported = false;
};
