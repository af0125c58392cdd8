// Pictures of the data, templates and about pages inside the settings view,
// and of the template editor dialog with and without items.

#include "pictures.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "views/settingsview.h"
#include "views/templateeditordialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

namespace {

// Renders single pages of the settings view and the template editor dialog, each on a model in a
// temporary folder. sample builds templates in memory: grabCategory saves two of them to the model
// when asked, while grabEditor hands one straight to the dialog. Both functions show their widget
// and run the event loop before the grab, so that pending layout and paint work is in the picture.
SectionTemplate sample(const QString &name, uint icon, const QStringList &items)
{
    SectionTemplate tpl;
    tpl.name = name;
    tpl.icon = icon;
    const QStringList types {"URL", "Application", "File", "Snippet", "Bulk"};
    for (int i = 0; i < items.size(); ++i) {
        LauncherElement el;
        el.name = items.at(i);
        // Types are dealt out in turn: the fourth item gets types[3], "Snippet", and a sixth would
        // start again at "URL" because 5 % 5 is 0.
        el.shortcutType = types.at(i % types.size());
        el.value = QStringLiteral("x");
        tpl.items << el;
    }
    return tpl;
}

QImage grabCategory(int category, bool withTemplates)
{
    QTemporaryDir dir;
    LauncherModel model(dir.filePath(QStringLiteral("data.json")));
    if (withTemplates) {
        model.saveTemplate(sample("Work", 0xE30C, {"Mail", "Calendar", "Chat"}));
        model.saveTemplate(sample("Weekend trip with a rather long name", 0xE539, {"Maps"}));
    }
    SettingsView view(&model, nullptr);
    view.setDataFilePath(dir.filePath(QStringLiteral("data.json")));
    view.setupUI();
    view.settingsCatList()->setCurrentRow(category);
    view.setFixedSize(820, 580);
    view.show();
    // The first rounds let the shown view settle with its row selected; the page is opened after
    // that and needs rounds of its own before the grab.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    view.openSelectedCategory();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return view.grab().toImage();
}

QImage grabEditor(bool withItems, bool itemOpen = false)
{
    QTemporaryDir dir;
    LauncherModel model(dir.filePath(QStringLiteral("data.json")));
    const SectionTemplate tpl = withItems
        ? sample("Work", 0xE30C, {"Mail", "Team chat", "Timesheet", "Notes"})
        : sample("Empty", 0xE2C7, {});
    TemplateEditorDialog dialog(&model, tpl, Tr::t(QStringLiteral("template.edit_contents_title")));
    // Row 1 is the second item, "Team chat", which sample made an "Application". The empty
    // template has no row to select.
    if (withItems)
        dialog.findChild<QListWidget *>()->setCurrentRow(1);
    dialog.show();
    // The button is looked up by object name, so this string has to match the name the dialog
    // gives it.
    if (itemOpen)
        dialog.findChild<QPushButton *>(QStringLiteral("tplEditorAddBtn"))->click();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return dialog.grab().toImage();
}

// The first argument is a row of the category list, so reordering that list changes what is drawn
// under these file names.
const Pictures::Registration kData(
    QStringLiteral("settings-data-page"), [] { return grabCategory(1, false); });
const Pictures::Registration kTemplates(
    QStringLiteral("settings-templates-page"), [] { return grabCategory(2, true); });
const Pictures::Registration kNoTemplates(
    QStringLiteral("settings-templates-page-empty"), [] { return grabCategory(2, false); });
const Pictures::Registration kAbout(
    QStringLiteral("settings-about-page"), [] { return grabCategory(3, false); });
const Pictures::Registration kEditor(
    QStringLiteral("template-editor"), [] { return grabEditor(true); });
const Pictures::Registration kEditorItem(
    QStringLiteral("template-editor-item"), [] { return grabEditor(true, true); });
const Pictures::Registration kEditorEmpty(
    QStringLiteral("template-editor-empty"), [] { return grabEditor(false); });

} // namespace
