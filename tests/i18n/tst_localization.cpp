/*
 * Checks the translation table and what Tr builds on it: lookup, language codes and the saved
 * choice. The table tests walk Dictionary::entries() directly, while the lookup tests set
 * Tr::currentLang and call Tr::t(). That language is global and the chosen code sits in an INI
 * file, so both are reset before each test function and each data row, which keeps the rows
 * independent of their order. The tests on saving reach the same file past Tr, through the helpers
 * at the top, so they see what Tr left there and not what it remembers.
 */
#include "i18n/dictionary.h"
#include "i18n/localization.h"
#include "theme/theme.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {

// These keys must have empty translations, so that every language falls back to the English text.
// Filling one in fails entryIsCompleteInEveryLanguage().
const QStringList kEnglishOnly = {QStringLiteral("editor.ph_val_url"),
    QStringLiteral("editor.ph_val_app"), QStringLiteral("editor.ph_val_file")};

// Texts that must contain the product name in all four languages. A key that leaves the table has
// to leave this list too, as holdsUniqueKeysOfTheKeyGrammar() looks each one up.
const QStringList kNamesProduct = {QStringLiteral("onboarding.slide1.title"),
    QStringLiteral("onboarding.slide4.desc"), QStringLiteral("about.hotkey_label")};

QStringList matchesOf(const QRegularExpression &re, const QString &text)
{
    QStringList found;
    for (const auto &m : re.globalMatch(text))
        found << m.captured();
    return found;
}

// Sorted because a translation may reorder its arguments: "%2 of %1" and "%1 of %2" both give
// {"%1", "%2"}. Repeats stay in the list, so using %1 twice does not equal using it once.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%\\d+"));
    QStringList found = matchesOf(re, text);
    found.sort();
    return found;
}

// Keeps the order of the text, unlike placeholders(): "</b>x<b>" must not pass for "<b>x</b>".
QStringList boldTags(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("</?b>"));
    return matchesOf(re, text);
}

// Raw bytes show a change to any key or to the layout of the file. The marker for a file that
// can't be opened differs from an empty file, so a load that merely creates the file is noticed as
// well.
QByteArray settingsBytes()
{
    QFile file(Theme::settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

void storeCode(const QString &code)
{
    QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
    settings.setValue("Language/Code", code);
    // Flushed here because settingsBytes() reads the file itself and would miss a value still held
    // by QSettings.
    settings.sync();
}

// The fallback tells a missing key apart from a stored empty code.
QString storedCode()
{
    QSettings settings(Theme::settingsFilePath(), QSettings::IniFormat);
    return settings.value("Language/Code", QStringLiteral("<absent>")).toString();
}

} // namespace

// Both types travel through QVariant as test columns, which needs them declared as metatypes at
// global scope.
Q_DECLARE_METATYPE(Lang)
Q_DECLARE_METATYPE(LocalizedText)

class TestLocalization : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void holdsUniqueKeysOfTheKeyGrammar();
    void entryIsCompleteInEveryLanguage_data();
    void entryIsCompleteInEveryLanguage();
    void repeatedEnglishTextsTranslateAlike();
    void namesNoWindowsThing_data();
    void namesNoWindowsThing();

    void looksUpTheCurrentLanguage_data();
    void looksUpTheCurrentLanguage();
    void returnsUnknownKeysUnchanged_data();
    void returnsUnknownKeysUnchanged();

    void mapsCodesExactly_data();
    void mapsCodesExactly();
    void listsLanguagesByTheirOwnNames();

    void loadingNeverWrites_data();
    void loadingNeverWrites();
    void setLanguagePersistsEveryTime();
};

void TestLocalization::initTestCase()
{
    // Keeps a direct run away from the real settings file too.
    QStandardPaths::setTestModeEnabled(true);
    // QStandardPaths builds application paths from these two names, so they are set before any
    // test asks for the settings file.
    QCoreApplication::setOrganizationName("Ulvana");
    QCoreApplication::setApplicationName("Ulvana");
}

void TestLocalization::init()
{
    Tr::currentLang = Lang::En;
    // Removing a file that isn't there just returns false, so the first run needs no special case.
    QFile::remove(Theme::settingsFilePath());
}

void TestLocalization::holdsUniqueKeysOfTheKeyGrammar()
{
    // Two or more segments joined by dots: "settings.title" passes, "title" and "Settings.title"
    // fail.
    static const QRegularExpression grammar(QStringLiteral("^[a-z0-9_]+(\\.[a-z0-9_]+)+$"));
    const auto entries = Dictionary::entries();
    // An exact count, so adding or dropping an entry means changing this number too.
    QCOMPARE(entries.size(), 227);
    QSet<QString> keys;
    for (const auto &[key, text] : entries) {
        QVERIFY2(grammar.match(key).hasMatch(), qPrintable(key));
        QVERIFY2(!keys.contains(key), qPrintable("repeated " + key));
        keys.insert(key);
    }
    // A misspelt key in either list would match no entry, and its special check would quietly
    // never run.
    for (const QString &key : kEnglishOnly + kNamesProduct)
        QVERIFY2(keys.contains(key), qPrintable(key));
}

// The key serves as the row name, so a failure tells which entry is at fault.
// namesNoWindowsThing_data() uses the same rows.
void TestLocalization::entryIsCompleteInEveryLanguage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<LocalizedText>("text");
    for (const auto &[key, text] : Dictionary::entries())
        QTest::newRow(qPrintable(key)) << key << text;
}

void TestLocalization::entryIsCompleteInEveryLanguage()
{
    QFETCH(QString, key);
    QFETCH(LocalizedText, text);

    QVERIFY(!text.en.isEmpty());
    const bool englishOnly = kEnglishOnly.contains(key);
    // English is left out because it is the reference the other three are measured against.
    const QList<std::pair<const char *, QString>> translations
        = {{"id", text.id}, {"es", text.es}, {"ja", text.ja}};
    for (const auto &[lang, translation] : translations) {
        const QByteArray where = QByteArray(lang) + ": " + translation.toUtf8();
        if (englishOnly) {
            QVERIFY2(translation.isEmpty(), where);
            // The checks below would fail on an empty translation, so these keys stop here.
            continue;
        }
        QVERIFY2(!translation.isEmpty(), lang);
        QVERIFY2(placeholders(translation) == placeholders(text.en), where);
        QVERIFY2(translation.count('\n') == text.en.count('\n'), where);
        QVERIFY2(boldTags(translation) == boldTags(text.en), where);
        if (kNamesProduct.contains(key))
            QVERIFY2(translation.contains("Ulvana"), where);
    }
    if (kNamesProduct.contains(key))
        QVERIFY(text.en.contains("Ulvana"));
}

// Entries with the same English text must agree in all other languages. The first one met becomes
// the reference, and since each later one is compared with it, they all agree with each other.
void TestLocalization::repeatedEnglishTextsTranslateAlike()
{
    QHash<QString, std::pair<QString, LocalizedText>> firstByEnglish;
    for (const auto &[key, text] : Dictionary::entries()) {
        const auto it = firstByEnglish.constFind(text.en);
        if (it == firstByEnglish.constEnd()) {
            firstByEnglish.insert(text.en, {key, text});
            continue;
        }
        const LocalizedText &first = it->second;
        const QByteArray pair = (it->first + " / " + key).toUtf8();
        QVERIFY2(first.id == text.id && first.es == text.es && first.ja == text.ja, pair);
    }
}

// QTest finds row functions by name, so the shared rows need this forwarding function.
void TestLocalization::namesNoWindowsThing_data()
{
    entryIsCompleteInEveryLanguage_data();
}

void TestLocalization::namesNoWindowsThing()
{
    QFETCH(QString, key);
    QFETCH(LocalizedText, text);

    // No other system's name, drive letter, backslash path or program suffix.
    static const QRegularExpression windowsy(
        QStringLiteral("windows|(?<![a-z])[a-z]:[\\\\/]|\\\\|\\.exe\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &translation : {text.en, text.id, text.es, text.ja})
        QVERIFY2(!windowsy.match(translation).hasMatch(), qPrintable(key + ": " + translation));
}

void TestLocalization::looksUpTheCurrentLanguage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<QString>("expected");

    QTest::newRow("title en") << "settings.title" << Lang::En << "Settings";
    QTest::newRow("title id") << "settings.title" << Lang::Id << "Pengaturan";
    QTest::newRow("title es") << "settings.title" << Lang::Es << "Ajustes";
    QTest::newRow("title ja") << "settings.title" << Lang::Ja << "設定";
    QTest::newRow("ok ja") << "dialog.btn_ok" << Lang::Ja << "OK";
    // The Japanese text of this key is empty, so the English one is expected.
    QTest::newRow("english-only falls back") << "editor.ph_val_app" << Lang::Ja << "/usr/bin/app";
    QTest::newRow("hotkey failure id")
        << "hotkey.register_failed" << Lang::Id << "Gagal mendaftarkan kombinasi ini ke desktop.";
    QTest::newRow("placeholder first in ja") << "web.open" << Lang::Ja << "%1 を開く";
    QTest::newRow("blanks kept") << "folderpick.row" << Lang::Es << "%1  ·  %2 elementos";
    QTest::newRow("quotes decoded") << "actions.del_shortcut_title" << Lang::En << "Delete \"%1\"?";
    QTest::newRow("line break decoded")
        << "home.no_items" << Lang::Id << "Belum ada pintasan di sini.\nTambahkan yang pertama.";
    // The languages have the values 0 to 3, so 7 stands for a value that no language has.
    QTest::newRow("out of range is english")
        << "settings.title" << static_cast<Lang>(7) << "Settings";
}

void TestLocalization::looksUpTheCurrentLanguage()
{
    QFETCH(QString, key);
    QFETCH(Lang, lang);
    QFETCH(QString, expected);

    // Set directly, since Tr::setLanguage() would also write the settings file.
    Tr::currentLang = lang;
    QCOMPARE(Tr::t(key), expected);
}

// Near misses that must not find an entry: the lookup neither trims blanks nor ignores case.
void TestLocalization::returnsUnknownKeysUnchanged_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("empty") << QString();
    QTest::newRow("case differs") << "Settings.Title";
    QTest::newRow("type label") << "URL";
    QTest::newRow("trailing blank") << "settings.title ";
}

void TestLocalization::returnsUnknownKeysUnchanged()
{
    QFETCH(QString, key);
    for (Lang lang : Tr::all()) {
        Tr::currentLang = lang;
        QCOMPARE(Tr::t(key), key);
    }
}

void TestLocalization::mapsCodesExactly_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<Lang>("lang");
    QTest::addColumn<bool>("known");
    QTest::newRow("en") << "en" << Lang::En << true;
    QTest::newRow("id") << "id" << Lang::Id << true;
    QTest::newRow("es") << "es" << Lang::Es << true;
    QTest::newRow("ja") << "ja" << Lang::Ja << true;
    QTest::newRow("upper case") << "JA" << Lang::En << false;
    QTest::newRow("leading blank") << " ja" << Lang::En << false;
    QTest::newRow("region") << "es-ES" << Lang::En << false;
    QTest::newRow("unknown") << "fr" << Lang::En << false;
    QTest::newRow("empty") << "" << Lang::En << false;
}

void TestLocalization::mapsCodesExactly()
{
    QFETCH(QString, code);
    QFETCH(Lang, lang);
    QFETCH(bool, known);
    QCOMPARE(Tr::langForCode(code), lang);
    // The other rows fall back to English, whose code is "en" and not, say, "JA", so only known
    // codes can be mapped back.
    if (known)
        QCOMPARE(Tr::codeFor(lang), code);
}

void TestLocalization::listsLanguagesByTheirOwnNames()
{
    // The order matters below, where each name is picked by the numeric value of its language.
    const QList<Lang> expected = {Lang::En, Lang::Id, Lang::Es, Lang::Ja};
    QCOMPARE(Tr::all(), expected);

    const QStringList names = {QStringLiteral("English"), QStringLiteral("Bahasa Indonesia"),
        QStringLiteral(u"Español"), QStringLiteral(u"日本語")};
    for (Lang lang : Tr::all()) {
        // The menu row must not follow the interface language.
        for (Lang shown : Tr::all()) {
            Tr::currentLang = shown;
            QCOMPARE(Tr::nameFor(lang), names.at(static_cast<int>(lang)));
        }
    }

    const Lang outOfRange = static_cast<Lang>(7);
    QCOMPARE(Tr::nameFor(outOfRange), QStringLiteral("English"));
    QCOMPARE(Tr::codeFor(outOfRange), QStringLiteral("en"));
}

void TestLocalization::loadingNeverWrites_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Lang>("expected");
    QTest::newRow("absent") << QString() << Lang::En;
    QTest::newRow("unknown") << "fr" << Lang::En;
    QTest::newRow("upper case") << "JA" << Lang::En;
    QTest::newRow("japanese") << "ja" << Lang::Ja;
}

void TestLocalization::loadingNeverWrites()
{
    QFETCH(QString, stored);
    QFETCH(Lang, expected);

    // A null string means that nothing is stored, which leaves the file absent as init() made it.
    if (!stored.isNull())
        storeCode(stored);
    // Spanish is not expected in any row, so a load that leaves the language alone fails.
    Tr::currentLang = Lang::Es;
    const QByteArray before = settingsBytes();

    Tr::loadSettings();

    QCOMPARE(Tr::currentLang, expected);
    // An unknown code such as "fr" is read as English but stays in the file as it was.
    QCOMPARE(settingsBytes(), before);
}

void TestLocalization::setLanguagePersistsEveryTime()
{
    Tr::setLanguage(Lang::Id);
    QCOMPARE(Tr::currentLang, Lang::Id);
    QCOMPARE(storedCode(), QStringLiteral("id"));
    QCOMPARE(Tr::t("settings.title"), QStringLiteral("Pengaturan"));

    // The next start reads it back.
    Tr::currentLang = Lang::En;
    Tr::loadSettings();
    QCOMPARE(Tr::currentLang, Lang::Id);

    // Choosing the current language again still writes it.
    storeCode("es");
    // The file says "es" while the current language is already Indonesian. Returning early because
    // the language is unchanged would leave "es" in place.
    Tr::setLanguage(Lang::Id);
    QCOMPARE(storedCode(), QStringLiteral("id"));
}

// No widgets are used, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_localization.moc"
