#pragma once

#include <QList>
#include <QString>

enum class Lang : int { En = 0, Id = 1, Es = 2, Ja = 3 };

// One interface text in every language; an empty member means the entry has
// no translation there and English is shown instead.
struct LocalizedText
{
    QString en;
    QString id;
    QString es;
    QString ja;

    const QString &forLang(Lang lang) const;
};

// The interface language and the text of each dotted key. Nothing is
// announced on a change: screens look their texts up again when rebuilt.
class Tr
{
public:
    Tr() = delete;

    static Lang currentLang;

    // The text of `key` in the current language, or `key` itself when the
    // dictionary does not know it.
    static QString t(const QString &key);

    static QString codeFor(Lang lang);
    static Lang langForCode(const QString &code);
    // Written in its own language, so a language menu reads the same in all.
    static QString nameFor(Lang lang);
    static QList<Lang> all();

    // Reads "Language/Code"; never writes, so an unknown code survives.
    static void loadSettings();
    static void setLanguage(Lang lang);
};
