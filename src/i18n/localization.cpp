/*
 * Finds interface texts by dotted key in a hash built from the compiled-in entries and picks the
 * member for the current language. A missing translation falls back to English, and an unknown key
 * to itself. The current language is a static that starts as English, so loadSettings() has to run
 * before texts are fetched for a screen; setLanguage() changes it and stores its code.
 */
#include "i18n/localization.h"

#include "i18n/dictionary.h"
#include "platform/settingsfile.h"
#include "theme/theme.h"

#include <QHash>

namespace {

constexpr char kLanguageKey[] = "Language/Code";

QHash<QString, LocalizedText> buildDictionary()
{
    const auto list = Dictionary::entries();
    QHash<QString, LocalizedText> dict;
    dict.reserve(list.size());
    // A key listed twice keeps its last text, since insert() replaces the earlier one.
    for (const auto &[key, text] : list)
        dict.insert(key, text);
    return dict;
}

} // namespace

Lang Tr::currentLang = Lang::En;

// Returns a reference into this object, so the entry has to outlive its use; t() copies from the
// static hash.
const QString &LocalizedText::forLang(Lang lang) const
{
    switch (lang) {
    case Lang::Ja:
        if (!ja.isEmpty())
            return ja;
        break;
    case Lang::Id:
        if (!id.isEmpty())
            return id;
        break;
    case Lang::Es:
        if (!es.isEmpty())
            return es;
        break;
    default:
        break;
    }
    return en;
}

QString Tr::t(const QString &key)
{
    // Built on first use; the static's initialisation also keeps concurrent
    // first lookups from building it twice.
    static const QHash<QString, LocalizedText> dict = buildDictionary();
    const auto it = dict.constFind(key);
    if (it == dict.constEnd())
        return key;
    return it->forLang(currentLang);
}

QString Tr::codeFor(Lang lang)
{
    switch (lang) {
    case Lang::Id:
        return QStringLiteral("id");
    case Lang::Es:
        return QStringLiteral("es");
    case Lang::Ja:
        return QStringLiteral("ja");
    default:
        return QStringLiteral("en");
    }
}

Lang Tr::langForCode(const QString &code)
{
    // The match is exact, case included: "ID" or an empty string gives English.
    if (code == u"id")
        return Lang::Id;
    if (code == u"es")
        return Lang::Es;
    if (code == u"ja")
        return Lang::Ja;
    return Lang::En;
}

QString Tr::nameFor(Lang lang)
{
    switch (lang) {
    case Lang::Id:
        return QStringLiteral("Bahasa Indonesia");
    case Lang::Es:
        return QStringLiteral(u"Español");
    case Lang::Ja:
        return QStringLiteral(u"日本語");
    default:
        return QStringLiteral("English");
    }
}

QList<Lang> Tr::all()
{
    return {Lang::En, Lang::Id, Lang::Es, Lang::Ja};
}

void Tr::loadSettings()
{
    SettingsFile settings(Theme::settingsFilePath());
    currentLang = langForCode(settings.value(kLanguageKey, QStringLiteral("en")).toString());
}

void Tr::setLanguage(Lang lang)
{
    currentLang = lang;
    SettingsFile settings(Theme::settingsFilePath());
    settings.setValue(kLanguageKey, codeFor(lang));
    settings.sync();
}
