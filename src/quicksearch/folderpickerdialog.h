#pragma once

#include <QDialog>
#include <QStringList>

class QKeyEvent;
class QListWidget;
class QListWidgetItem;
class QModelIndex;

// Lets the user limit the quick search's file results to folders under the
// home folder. Choosing no folder searches everywhere. The caller stores
// chosen() when the dialog is accepted.
class FolderPickerDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MinPanelWidth = 460;
    static constexpr int MinListHeight = 220;

    explicit FolderPickerDialog(QWidget *parent = nullptr);
    ~FolderPickerDialog() override;

    // Paths of the checked folder rows in row order; empty means all folders.
    QStringList chosen() const;

    QListWidget *list() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QStringList defaultFolders();
    static bool containsPath(const QStringList &list, const QString &path);
    static QString homeFolder();

    void buildRows();
    bool isRowChecked(const QModelIndex &index) const;
    void onSelectionChanged();
    void addOtherFolder();

    QListWidget *m_list = nullptr;
    QListWidgetItem *m_allItem = nullptr;
    QStringList m_extra;
};
