/*
 * Checks that translated texts fit: dialogs are built in each language and searched for buttons
 * and labels narrower than their size hint. makeDialog() supplies the real dialogs, which must
 * also keep their fixed size where they have one, and RowDialog supplies a bare button row whose
 * labels can be made too long on purpose. The language and the application font are global, so the
 * font is set once at the start and the language goes back to English after each case.
 */
#include "app/startup.h"
#include "i18n/localization.h"
#include "widgets/addeditcategorydialog.h"
#include "widgets/customcolorpickerdialog.h"
#include "widgets/glyphgriddialog.h"
#include "widgets/iconpickerdialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Lets Lang be stored in a QVariant, which the data table's column needs. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Lang)

namespace {

// A shell with one row of buttons under test.
class RowDialog : public GlyphGridDialog
{
public:
    explicit RowDialog(const QStringList &labels)
        : GlyphGridDialog(nullptr, QSize(Width, 200), QStringLiteral("rowHeader"), QString())
    {
        auto *layout = new QHBoxLayout;
        layout->setSpacing(8);
        QList<QPushButton *> row;
        for (const QString &label : labels)
            row << addRowButton(layout, label, Theme::primaryBtnStyle(Theme::colors()));
        // Takes the whole row at once together with the gap between buttons, so it is called after
        // the last button has been added.
        fitButtonRow(row, layout->spacing());
        bodyLayout()->addLayout(layout);
    }
    static constexpr int Width = 340;
};

// The kinds must match the names in the data table, as anything unknown falls through to the
// colour picker. The dialogs get no parent, so the returned pointer is their only owner.
std::unique_ptr<QDialog> makeDialog(const QString &kind)
{
    if (kind == "icon picker")
        return std::make_unique<IconPickerDialog>(nullptr, QString());
    if (kind == "section dialog")
        return std::make_unique<AddEditCategoryDialog>(nullptr, Tr::t("dialog.add_section_title"));
    return std::make_unique<CustomColorPickerDialog>(nullptr, QStringLiteral("#3366cc"));
}

// The texts a widget cannot show in full, one line each.
QStringList cutTexts(QWidget *dialog)
{
    QStringList cut;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        // Hidden buttons may never have been laid out and buttons without text have nothing to
        // cut, so neither is measured.
        if (button->isVisible() && !button->text().isEmpty()
            && button->width() < button->sizeHint().width())
            cut << QStringLiteral("%1: %2 < %3")
                       .arg(button->text())
                       .arg(button->width())
                       .arg(button->sizeHint().width());
    }
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        // A label with word wrap may be narrower than its hint and use more lines instead, so its
        // width proves nothing.
        if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty()
            && label->width() < label->sizeHint().width())
            cut << QStringLiteral("%1: %2 < %3")
                       .arg(label->text())
                       .arg(label->width())
                       .arg(label->sizeHint().width());
    }
    return cut;
}

} // namespace

class TestButtonRowFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The font has to be registered before it is asked for by family name; otherwise Qt
        // substitutes another one and the measured widths are not those of the real interface.
        Startup::registerInterfaceFont();
        // The application font of the main window.
        QFont font;
        font.setFamilies({QStringLiteral("Plus Jakarta Sans")});
        font.setPointSize(10);
        font.setWeight(QFont::Weight(600));
        QApplication::setFont(font);
    }
    // Runs after every data row, failed ones included, so no language leaks into the next.
    void cleanup() { Tr::setLanguage(Lang::En); }

    void fixedSizeDialogsShowEveryText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Lang>("lang");
        QTest::addColumn<QSize>("size"); // empty: not fixed in both directions
        const QList<std::pair<const char *, QSize>> kinds
            = {{"icon picker", QSize(IconPickerDialog::DialogWidth, IconPickerDialog::dialogH)},
                {"section dialog",
                    QSize(AddEditCategoryDialog::DialogWidth, AddEditCategoryDialog::dialogH)},
                {"colour picker", QSize()}};
        // Makes one row for each pair of dialog and language, so a language added to Tr::all() is
        // covered without a change here.
        for (const auto &[kind, size] : kinds) {
            for (Lang lang : Tr::all())
                QTest::addRow("%s, %s", kind, qPrintable(Tr::codeFor(lang)))
                    << kind << lang << size;
        }
    }
    void fixedSizeDialogsShowEveryText()
    {
        QFETCH(QString, kind);
        QFETCH(Lang, lang);
        // Comes before the dialog is built, because texts such as the section dialog's title are
        // looked up during construction.
        Tr::setLanguage(lang);
        const std::unique_ptr<QDialog> dialog = makeDialog(kind);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QStringList cut = cutTexts(dialog.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // Shrinking the padding is enough in every language: the size stays.
        QFETCH(QSize, size);
        // A default QSize is -1 by -1 and so not valid, which skips this check for the colour
        // picker.
        if (size.isValid())
            QCOMPARE(dialog->size(), size);
    }

    void rowThatCannotFitWidensTheDialog_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("widens");
        // The short labels must leave both the 340 px width and the button padding alone, while
        // the long ones need more than smaller padding can give.
        QTest::newRow("short labels") << QStringList {"No", "Yes"} << false;
        QTest::newRow("long labels")
            << QStringList {"Una etiqueta muy larga", "Otra etiqueta larga", "Y otra más"} << true;
    }
    void rowThatCannotFitWidensTheDialog()
    {
        QFETCH(QStringList, labels);
        QFETCH(bool, widens);
        RowDialog dialog(labels);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList cut = cutTexts(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // Widening is a last resort: the dialog grows only in the row whose buttons have also been
        // shrunk, which the loop below reads from their style sheets.
        QCOMPARE(dialog.width() > RowDialog::Width, widens);
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            const bool shrunk = button->styleSheet().contains(QStringLiteral("padding-left: 4px"));
            QCOMPARE(shrunk, widens);
        }
    }
};

QTEST_MAIN(TestButtonRowFit)
#include "tst_buttonrowfit.moc"
