/*
 * Keeps the launcher's sections, items and templates in m_data and turns edits into a change
 * there, a rewrite of the data file and a signal. Edits that can be refused make their checks
 * before they touch m_data, then go through saveChange, which keeps the change in memory even when
 * the write fails. Reset and import call save directly instead, so that they can put the old data
 * back. Lookups hand out references or pointers into m_data, to be used only until the next
 * change.
 */
#include "model/launchermodel.h"

#include "core/storagemanager.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

namespace {

// Section icons of older releases pointed into another icon font.
const QHash<quint32, quint32> &kLegacyIcons()
{
    // None of the new codes is also an old code, so a second run finds nothing to replace and does
    // not rewrite the file. Keep that true when adding a pair.
    static const QHash<quint32, quint32> table = {
        {0xF428, 0xE2C7},
        {0xF2F6, 0xE40A},
        {0xE713, 0xE429},
        {0xF30B, 0xF20E},
        {0xF4A5, 0xE943},
        {0xF446, 0xEA28},
        {0xF411, 0xE86F},
        {0xF376, 0xE684},
        {0xF2C7, 0xE66B},
        {0xF2D1, 0xF09A},
    };
    return table;
}

// Returns base itself when it is free, else base with the first free number from 2 up: with "Mail"
// and "Mail 2" taken, "Mail" gives "Mail 3".
QString freeName(const QString &base, const QSet<QString> &taken)
{
    if (base.isEmpty() || !taken.contains(base))
        return base;
    for (int n = 2; n <= LauncherModel::MaxNameSuffix; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
    // With all numbers up to MaxNameSuffix taken the result is a name in use, which is one reason
    // addCategory checks for duplicates itself.
    return base;
}

} // namespace

LauncherModel::LauncherModel(const QString &jsonPath, QObject *parent)
    : QObject(parent)
    , m_jsonPath(jsonPath)
{
    StorageManager::ReadResult result;
    m_data = StorageManager::loadData(m_jsonPath, &result);
    // A broken file that could not be moved aside is not overwritten either.
    m_keepUnreadableFile = result == StorageManager::ReadResult::Unreadable
        || (result == StorageManager::ReadResult::NotObject && QFileInfo::exists(m_jsonPath));
    // Has to come after the flag is set: the migration may save, and save() decides by that flag
    // whether the old file must be moved aside first.
    migrateLegacyIcons();
}

// A section without a list gets a shared empty one, so the reference is valid either way and the
// lookup creates no entry.
const QList<LauncherElement> &LauncherModel::getItems(const QString &category) const
{
    static const QList<LauncherElement> empty;
    const auto it = m_data.sectionElements.constFind(category);
    return it == m_data.sectionElements.constEnd() ? empty : it.value();
}

quint32 LauncherModel::getCategoryIcon(const QString &cat) const
{
    return m_data.categoryIcons.value(cat, DefaultCategoryIcon);
}

// Walks the listed sections in order and stops at the first item with this id. On a miss, or for
// an empty id, it returns null with outCat empty and outIndex at -1.
const QList<LauncherElement> *LauncherModel::locateElementById(
    const QString &id, QString &outCat, int &outIndex) const
{
    outCat.clear();
    outIndex = -1;
    if (id.isEmpty())
        return nullptr;
    for (const QString &category : m_data.categories) {
        const auto it = m_data.sectionElements.constFind(category);
        if (it == m_data.sectionElements.constEnd())
            continue;
        const QList<LauncherElement> &items = it.value();
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).id == id) {
                outCat = category;
                outIndex = i;
                return &items;
            }
        }
    }
    return nullptr;
}

int LauncherModel::templateIndexOf(const QString &name) const
{
    for (int i = 0; i < m_data.templates.size(); ++i) {
        if (m_data.templates.at(i).name == name)
            return i;
    }
    return -1;
}

QString LauncherModel::suggestSectionName(const QString &base) const
{
    return freeName(base, QSet<QString>(m_data.categories.cbegin(), m_data.categories.cend()));
}

QString LauncherModel::suggestItemName(const QString &category, const QString &base) const
{
    const auto it = m_data.sectionElements.constFind(category);
    if (it == m_data.sectionElements.constEnd())
        return base;
    QSet<QString> taken;
    for (const LauncherElement &item : it.value())
        taken.insert(item.name);
    return freeName(base, taken);
}

void LauncherModel::setCurrentCategory(const QString &category)
{
    // Selecting the same section again sends no signal, so a receiver that calls back with the
    // name it was given does not loop.
    if (category == m_currentCategory)
        return;
    m_currentCategory = category;
    emit currentCategoryChanged(m_currentCategory);
}

bool LauncherModel::addCategory(const QString &newCat, quint32 icon)
{
    if (newCat.isEmpty() || m_data.categories.contains(newCat))
        return false;
    m_data.categories.append(newCat);
    m_data.categoryIcons.insert(newCat, icon);
    repairDefaultCategory();
    setCurrentCategory(newCat);
    saveChange();
    emit categoriesChanged();
    return true;
}

bool LauncherModel::editCategory(const QString &oldName, const QString &newName, quint32 newIcon)
{
    if (newName.isEmpty())
        return false;
    // An icon-only change has to be handled before the duplicate check, which would find the
    // section's own name and refuse.
    if (newName == oldName) {
        m_data.categoryIcons.insert(oldName, newIcon);
        saveChange();
        emit categoriesChanged();
        return true;
    }
    if (m_data.categories.contains(newName))
        return false;
    if (!m_data.categories.contains(oldName))
        return true;

    // The name is also the key for icon and items and may be the default, so all of these move
    // together. Replacing in place keeps the section's position.
    std::replace(m_data.categories.begin(), m_data.categories.end(), oldName, newName);
    m_data.categoryIcons.remove(oldName);
    m_data.categoryIcons.insert(newName, newIcon);
    if (m_data.sectionElements.contains(oldName))
        m_data.sectionElements.insert(newName, m_data.sectionElements.take(oldName));
    if (m_data.defaultCategory == oldName)
        m_data.defaultCategory = newName;
    setCurrentCategory(newName);
    saveChange();
    emit categoriesChanged();
    return true;
}

void LauncherModel::deleteCategory(const QString &targetCat)
{
    m_data.categories.removeAll(targetCat);
    m_data.sectionElements.remove(targetCat);
    m_data.categoryIcons.remove(targetCat);
    repairDefaultCategory();
    // Done after the removal, so the deleted section cannot be picked again. value(0) gives an
    // empty name when no section is left.
    if (m_currentCategory == targetCat)
        setCurrentCategory(m_data.categories.value(0));
    saveChange();
    emit categoriesChanged();
}

bool LauncherModel::saveReorderedCategories(const QStringList &newCategories)
{
    // Only a permutation: a list from a stale view must not drop a section.
    QStringList sortedNew = newCategories;
    // Sorted copies compare names and their counts: for A, B, C the list C, A, B is accepted,
    // while A, C or A, B, B is refused.
    QStringList sortedOld = m_data.categories;
    sortedNew.sort();
    sortedOld.sort();
    if (sortedNew != sortedOld)
        return false;
    m_data.categories = newCategories;
    saveChange();
    emit categoriesChanged();
    return true;
}

bool LauncherModel::createCategoryFromTemplate(
    const QString &templateName, const QString &newCat, quint32 icon)
{
    const int index = templateIndexOf(templateName);
    if (index < 0 || newCat.isEmpty() || m_data.categories.contains(newCat))
        return false;
    QList<LauncherElement> items = m_data.templates.at(index).items;
    // The list is a copy, so the template keeps its own ids. Without fresh ones, two sections made
    // from one template would share ids, and locateElementById would find only the first.
    for (LauncherElement &item : items)
        item.id = LauncherElement::newId();
    m_data.categories.append(newCat);
    m_data.categoryIcons.insert(newCat, icon);
    m_data.sectionElements.insert(newCat, items);
    repairDefaultCategory();
    setCurrentCategory(newCat);
    saveChange();
    emit categoriesChanged();
    return true;
}

void LauncherModel::saveItem(const QString &category, const LauncherElement &item, int index)
{
    // addCategory creates no item list, so operator[] adds it here with the first item.
    QList<LauncherElement> &items = m_data.sectionElements[category];
    // With 3 items, an index from 0 to 2 replaces that item, while -1 or 3 appends a fourth.
    if (index >= 0 && index < items.size())
        items[index] = item;
    else
        items.append(item);
    saveChange();
    emit itemsChanged(category);
}

void LauncherModel::deleteItem(const QString &category, const QString &itemId)
{
    const int index = indexOfItem(category, itemId);
    if (index < 0)
        return;
    m_data.sectionElements[category].removeAt(index);
    saveChange();
    emit itemsChanged(category);
}

bool LauncherModel::duplicateItem(const QString &category, const QString &itemId, QString *outNewId)
{
    const int index = indexOfItem(category, itemId);
    if (index < 0)
        return false;
    QList<LauncherElement> &items = m_data.sectionElements[category];
    LauncherElement copy = items.at(index);
    copy.id = LauncherElement::newId();
    copy.name = suggestItemName(category, copy.name);
    items.insert(index + 1, copy);
    saveChange();
    // Filled in before the signal, so the caller's variable already holds the new id while
    // receivers run.
    if (outNewId)
        *outNewId = copy.id;
    emit itemsChanged(category);
    return true;
}

bool LauncherModel::moveItemToCategory(
    const QString &fromCat, const QString &itemId, const QString &toCat)
{
    // Within one section the take and append below would merely push the item to the end, so that
    // case is refused.
    if (fromCat == toCat || !m_data.categories.contains(toCat))
        return false;
    const int index = indexOfItem(fromCat, itemId);
    if (index < 0)
        return false;
    const LauncherElement item = m_data.sectionElements[fromCat].takeAt(index);
    m_data.sectionElements[toCat].append(item);
    saveChange();
    emit itemsChanged(fromCat);
    return true;
}

void LauncherModel::saveReorderedItems(
    const QString &category, const QList<LauncherElement> &newItems)
{
    // Only a permutation, as for sections: a stale list must not drop or repeat an item.
    const QList<LauncherElement> current = m_data.sectionElements.value(category);
    // This overload compares the lengths too and matches items by their operator==, not by id
    // alone. A section without a list counts as empty.
    if (!std::is_permutation(newItems.cbegin(), newItems.cend(), current.cbegin(), current.cend()))
        return;
    m_data.sectionElements.insert(category, newItems);
    saveChange();
    emit itemsChanged(category);
}

void LauncherModel::saveTemplate(const SectionTemplate &tpl)
{
    if (tpl.name.isEmpty())
        return;
    // Templates are told apart by name: saving under an existing name replaces that template at
    // its old position.
    const int index = templateIndexOf(tpl.name);
    if (index >= 0)
        m_data.templates[index] = tpl;
    else
        m_data.templates.append(tpl);
    saveChange();
    emit templatesChanged();
}

bool LauncherModel::renameTemplate(const QString &oldName, const QString &newName, quint32 newIcon)
{
    const int index = templateIndexOf(oldName);
    if (index < 0 || newName.isEmpty())
        return false;
    for (int i = 0; i < m_data.templates.size(); ++i) {
        // The template's own entry is skipped, so a call that keeps the name and changes just the
        // icon passes.
        if (i != index && m_data.templates.at(i).name == newName)
            return false;
    }
    SectionTemplate &tpl = m_data.templates[index];
    tpl.name = newName;
    tpl.icon = newIcon;
    saveChange();
    emit templatesChanged();
    return true;
}

void LauncherModel::deleteTemplate(const QString &name)
{
    const int index = templateIndexOf(name);
    if (index < 0)
        return;
    m_data.templates.removeAt(index);
    saveChange();
    emit templatesChanged();
}

bool LauncherModel::resetData()
{
    LauncherData empty;
    empty.categories.append(StorageManager::DefaultCategory);
    empty.defaultCategory = StorageManager::DefaultCategory;
    // Reported as a failure only with the previous data still in place, so
    // what is shown is what the file holds.
    LauncherData previous = std::exchange(m_data, empty);
    // save() writes m_data, so the new data has to be in place before the call and is swapped back
    // on failure.
    if (!save()) {
        m_data = std::move(previous);
        return false;
    }
    // saveChange is bypassed here, so the flag is cleared by hand; otherwise the next failed
    // change would send no saveFailed.
    m_saveFailureReported = false;
    setCurrentCategory(StorageManager::DefaultCategory);
    emit categoriesChanged();
    return true;
}

LauncherModel::ImportResult LauncherModel::importData(const QString &sourceJsonPath)
{
    LauncherData imported;
    // Read into a local, so a file that does not load leaves m_data untouched.
    if (StorageManager::readData(sourceJsonPath, imported) != StorageManager::ReadResult::Loaded)
        return ImportResult::NoLauncherData;
    LauncherData previous = std::exchange(m_data, imported);
    if (!save()) {
        m_data = std::move(previous);
        return ImportResult::NotSaved;
    }
    m_saveFailureReported = false;
    // The selection stays when the imported data has a section of the same name, else it moves to
    // the imported default.
    if (!m_data.categories.contains(m_currentCategory))
        setCurrentCategory(m_data.defaultCategory);
    emit categoriesChanged();
    return ImportResult::Imported;
}

bool LauncherModel::save()
{
    // A failed move blocks the write only while the file exists; once it is gone there is nothing
    // to protect.
    if (m_keepUnreadableFile) {
        // Without the move, the unreadable file stays in place and nothing
        // overwrites it; a later change tries again.
        if (!StorageManager::moveAside(m_jsonPath, QStringLiteral("not a readable regular file"))
            && QFileInfo::exists(m_jsonPath))
            return false;
        // Cleared so that later saves do not move aside the file written below.
        m_keepUnreadableFile = false;
    }
    return StorageManager::saveData(m_jsonPath, m_data);
}

// Logs each failure but signals only the first in a row: of fail, fail, success, fail, the first
// and the last emit saveFailed.
void LauncherModel::saveChange()
{
    if (save()) {
        m_saveFailureReported = false;
        return;
    }
    qWarning().noquote() << "Gagal menulis file data" << m_jsonPath + QLatin1Char(';')
                         << "perubahan hanya tersimpan di memori.";
    if (m_saveFailureReported)
        return;
    m_saveFailureReported = true;
    emit saveFailed(m_jsonPath);
}

// Call after the section list changes. The first section added to an empty list becomes the
// default; an empty list gives an empty default.
void LauncherModel::repairDefaultCategory()
{
    if (!m_data.categories.contains(m_data.defaultCategory))
        m_data.defaultCategory = m_data.categories.value(0);
}

void LauncherModel::migrateLegacyIcons()
{
    bool changed = false;
    for (auto it = m_data.categoryIcons.begin(); it != m_data.categoryIcons.end(); ++it) {
        const auto legacy = kLegacyIcons().constFind(it.value());
        if (legacy != kLegacyIcons().constEnd()) {
            it.value() = legacy.value();
            changed = true;
        }
    }
    // Nobody listens yet: a failure here shows with the first change.
    if (changed && !save())
        qWarning().noquote() << "Gagal menulis file data" << m_jsonPath + QLatin1Char(';')
                             << "ikon lama hanya diganti di memori.";
}

// Gives -1 for an unknown section as well as an unknown id, so callers can test once before they
// use operator[], which would create a missing list.
int LauncherModel::indexOfItem(const QString &category, const QString &itemId) const
{
    const auto it = m_data.sectionElements.constFind(category);
    if (it == m_data.sectionElements.constEnd())
        return -1;
    for (int i = 0; i < it.value().size(); ++i) {
        if (it.value().at(i).id == itemId)
            return i;
    }
    return -1;
}
