// Pictures of the settings view: its shell as built, and the same shell
// with sample rows on its first category to show the row cards and the
// focus on a category pill.

#include "pictures.h"

#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/settings/groupedsettingspage.h"
#include "views/settings/settingsrow.h"
#include "views/settingsview.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Renders the whole settings view on an empty temporary folder, either as setupUI leaves it or
// with its first detail page replaced. The replacement is assembled from two plain widgets that
// become the groups of a GroupedSettingsPage, and it is swapped in before the view is sized and
// shown, so the grab needs no second round of events.
QImage grabView(bool sampleRows)
{
    QTemporaryDir dir;
    LauncherModel model(dir.filePath(QStringLiteral("data.json")));
    SettingsView view(&model, nullptr);
    view.setDataFilePath(dir.filePath(QStringLiteral("data.json")));
    view.setupUI();
    if (sampleRows) {
        const ColorTokens c = Theme::colors();
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setSpacing(16);
        for (const QString &title : {QStringLiteral("Theme"), QStringLiteral("Accent Color")}) {
            auto *button = new QPushButton(QStringLiteral("Change"));
            button->setFixedHeight(36);
            button->setStyleSheet(Theme::pillSecondaryStyle(c));
            layout->addWidget(SettingsRow::make(title, button, c));
        }
        auto *second = new QWidget;
        auto *secondLayout = new QVBoxLayout(second);
        // A null control makes a row that has a title and nothing to operate.
        secondLayout->addWidget(SettingsRow::make(QStringLiteral("Grid Columns"), nullptr, c));
        QStackedWidget *stack = view.settingsDetailStack();
        // Deleting a page takes it out of the stack and moves the later ones down by one.
        // Inserting at 0 moves them back, so each category row still matches its page index.
        delete stack->widget(0);
        stack->insertWidget(0,
            new GroupedSettingsPage(QList<GroupedSettingsPage::Group> {
                {QStringLiteral("Colors"), page}, {QStringLiteral("Layout"), second}}));
        view.resetToTop();
    }
    view.setFixedSize(820, 580);
    view.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return view.grab().toImage();
}

const Pictures::Registration kSettingsView(
    QStringLiteral("settings-view"), [] { return grabView(false); });
const Pictures::Registration kSettingsRows(
    QStringLiteral("settings-view-rows"), [] { return grabView(true); });

} // namespace
