// Pictures of the item editor and the actions panel in a card like the one
// the home view shows them in.

#include "pictures.h"

#include "core/storagemanager.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/actionspanel.h"
#include "views/itemeditorpanel.h"
#include "widgets/numberedplaintextedit.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <functional>

namespace {

// Renders the two panels from real model objects, each backed by a temporary data file filled with
// sampleData. editor and actions save that file, build a LauncherModel on its path and pass inCard
// a callback that creates the panel as a child of the card. inCard lays the panel out below a
// title header and grabs the result while everything is still alive. The model is a local of the
// caller, so it outlives the card and the panel that points to it.
constexpr int CardWidth = 380;

LauncherData sampleData()
{
    LauncherData data;
    data.categories = {QStringLiteral("Work"), QStringLiteral("Games")};
    data.defaultCategory = QStringLiteral("Work");
    data.categoryIcons = {{QStringLiteral("Work"), 0xE943}, {QStringLiteral("Games"), 0xEA28}};
    // "Work" and "mail" are the keys that editor and actions use to open this item, so a rename
    // here has to be made there too. The Bulk value packs three targets into one string, one per
    // line.
    data.sectionElements.insert(QStringLiteral("Work"),
        {LauncherElement {QStringLiteral("mail"), QStringLiteral("Mail"), QStringLiteral("Bulk"),
            QStringLiteral("https://mail.example\n/usr/bin/thunderbird\n/home/me/Inbox"),
            QStringLiteral("glyph:e158")}});
    return data;
}

// A card with the home view's header and body colours around `fill`'s panel.
QImage inCard(const QString &title, int height, const std::function<QWidget *(QWidget *)> &fill)
{
    QFrame card;
    card.setObjectName(QStringLiteral("rightCard"));
    // The rule names the object because QLabel is itself a QFrame: a bare QFrame selector would
    // also give the title this background and radius.
    card.setStyleSheet(QStringLiteral("QFrame#rightCard { background-color: %1; border: none; "
                                      "border-radius: 24px; }")
                           .arg(Theme::panelBg()));
    card.setFixedSize(CardWidth, height);
    auto *layout = new QVBoxLayout(&card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QFrame(&card);
    header->setObjectName(QStringLiteral("previewCardHeader"));
    header->setFixedHeight(56);
    // A child paints over its parent's rounded corners, so the header repeats the card's 24 px
    // radius on its two top corners.
    header->setStyleSheet(
        QStringLiteral("QFrame#previewCardHeader { background-color: %1; border: none; "
                       "border-top-left-radius: 24px; border-top-right-radius: 24px; }")
            .arg(Theme::shellBg()));
    auto *headerLayout = new QVBoxLayout(header);
    auto *titleLabel = new QLabel(title, header);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold; "
                                             "border: none; background: transparent;")
                                  .arg(Theme::colors().onSurface));
    headerLayout->addWidget(titleLabel);
    layout->addWidget(header);
    // The stretch of 1 gives the panel all the height below the 56 px header: 504 px of a 560 px
    // card, 144 px of a 200 px one.
    layout->addWidget(fill(&card), 1);
    return Pictures::grabWidget(&card);
}

QImage editor(bool existing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.json"));
    StorageManager::saveData(path, sampleData());
    LauncherModel model(path);
    ItemEditorPanel *panel = nullptr;
    return inCard(Tr::t(existing ? QStringLiteral("actions.edit_shortcut")
                                 : QStringLiteral("actions.add_shortcut")),
        560, [&](QWidget *card) {
            panel = new ItemEditorPanel(&model, card);
            // A null id stands for an item that does not exist yet; "mail" loads the stored one.
            panel->openEditor(
                QStringLiteral("Work"), existing ? QStringLiteral("mail") : QString());
            // The edited item shows the pills' focused look.
            if (existing)
                panel->typeButton()->setFocus();
            return panel;
        });
}

QImage actions(bool confirm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.json"));
    StorageManager::saveData(path, sampleData());
    LauncherModel model(path);
    return inCard(Tr::t(confirm ? QStringLiteral("actions.delete_shortcut")
                                : QStringLiteral("actions.title_shortcut")),
        confirm ? 200 : 260, [&](QWidget *card) {
            auto *panel = new ActionsPanel(&model, card);
            if (confirm)
                panel->openDeleteConfirm(QStringLiteral("Work"), QStringLiteral("mail"));
            else
                panel->openItemMenu(QStringLiteral("Work"), QStringLiteral("mail"), true);
            return panel;
        });
}

// Registration runs before main has created the application, so these objects store only a
// function. Widgets are built when main calls it.
const Pictures::Registration newItem(
    QStringLiteral("item-editor-new"), [] { return editor(false); });
const Pictures::Registration editItem(
    QStringLiteral("item-editor-bulk"), [] { return editor(true); });
const Pictures::Registration actionList(
    QStringLiteral("actions-list"), [] { return actions(false); });
const Pictures::Registration actionConfirm(
    QStringLiteral("actions-confirm"), [] { return actions(true); });

} // namespace
