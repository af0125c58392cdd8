// Pictures of the display and application categories of the settings view in
// each interface language, and of a hotkey row while it records.

#include "pictures.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "views/settingsview.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Renders the settings view in a language fixed for each picture, whatever language main has set.
// grabCategory changes the shared Tr::currentLang before the view is built and puts the old value
// back after the grab, so main's loop goes on undisturbed. The registrations are made in a loop
// over kLanguages.
QImage grabCategory(int row, Lang lang, bool recording)
{
    const Lang before = Tr::currentLang;
    Tr::currentLang = lang;
    QTemporaryDir dir;
    LauncherModel model(dir.filePath(QStringLiteral("data.json")));
    SettingsView view(&model, nullptr);
    view.setDataFilePath(dir.filePath(QStringLiteral("data.json")));
    view.setupUI();
    view.settingsCatList()->setCurrentRow(row);
    view.setFixedSize(820, 580);
    view.show();
    if (recording) {
        // The button is found by its translated label, which works only while lang is current. The
        // first match is clicked and the search ends.
        const QString record = Tr::t(QStringLiteral("settings.system.hotkey_record_btn"));
        for (QPushButton *button : view.findChildren<QPushButton *>()) {
            if (button->text() == record) {
                button->click();
                break;
            }
        }
    }
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QImage image = view.grab().toImage();
    Tr::currentLang = before;
    return image;
}

struct Language
{
    Lang lang;
    const char *code;
};

constexpr Language kLanguages[]
    = {{Lang::En, "en"}, {Lang::Id, "id"}, {Lang::Es, "es"}, {Lang::Ja, "ja"}};

// The temporaries may die at once, since their constructor has already put the entry in the
// registry. lang is captured by value because the loop is long over when the picture is rendered.
const bool kRegistered = [] {
    for (const Language &language : kLanguages) {
        const Lang lang = language.lang;
        const QString code = QString::fromLatin1(language.code);
        Pictures::Registration(QStringLiteral("settings-display-") + code,
            [lang] { return grabCategory(0, lang, false); });
        Pictures::Registration(QStringLiteral("settings-application-") + code,
            [lang] { return grabCategory(1, lang, false); });
    }
    Pictures::Registration(QStringLiteral("settings-hotkey-recording"),
        [] { return grabCategory(1, Lang::En, true); });
    return true;
}();

} // namespace
