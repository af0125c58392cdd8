#include "theme/theme.h"
#include "views/settings/settingscardfilter.h"
#include "views/settings/settingsrow.h"
#include "views/settings/settingsrowcontrols.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Three row cards under one parent, with no settings view around them: what
// the row layer does on its own.
//   cardA: a container holding the button a1 and the line edit a2
//   cardB: the button b as its content
//   cardC: the combo box c as its content
struct Rows
{
    QWidget window;
    QFrame *cards[3] = {};

    Rows()
    {
        auto *layout = new QVBoxLayout(&window);
        auto *box = new QWidget;
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->addWidget(named(new QPushButton(QStringLiteral("a1")), "a1"));
        boxLayout->addWidget(named(new QLineEdit(QStringLiteral("text")), "a2"));
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("x"), QStringLiteral("y")});
        combo->setFocusPolicy(Qt::StrongFocus);
        QWidget *contents[3]
            = {box, named(new QPushButton(QStringLiteral("b")), "b"), named(combo, "c")};
        const char *names[3] = {"cardA", "cardB", "cardC"};
        for (int i = 0; i < 3; ++i) {
            cards[i] = SettingsRow::make(QStringLiteral("Row"), contents[i], Theme::colors());
            cards[i]->setObjectName(QString::fromLatin1(names[i]));
            layout->addWidget(cards[i]);
        }
        window.show();
        window.activateWindow();
    }

    static QWidget *named(QWidget *w, const char *name)
    {
        w->setObjectName(QString::fromLatin1(name));
        w->setFocusPolicy(Qt::StrongFocus);
        return w;
    }

    QWidget *widget(const QString &name) { return window.findChild<QWidget *>(name); }
};

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

} // namespace

class TstSettingsCardFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keysMoveTheFocus_data();
    void keysMoveTheFocus();
    void enterActivatesTheControl();
    void makesTheCardARow();
    void eventsOfAnotherWindowPass();
    void controlsFollowTheScreen_data();
    void controlsFollowTheScreen();
};

void TstSettingsCardFilter::init()
{
    Theme::forceTheme = 1;
}

void TstSettingsCardFilter::keysMoveTheFocus_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *start, Qt::Key key, const char *expected) {
        const std::unique_ptr<char[]> keyName(QTest::toString(key));
        QTest::addRow("%s %s", start, keyName.get()) << start << int(key) << expected;
    };
    // Down and Up from a control reach the neighbour card, and the synthetic
    // Enter sent there moves on into that card's control.
    row("a1", Qt::Key_Down, "b");
    row("b", Qt::Key_Up, "a1");
    row("a2", Qt::Key_Down, "b");
    row("c", Qt::Key_Down, "cardC");
    row("a1", Qt::Key_Up, "cardA");
    // Left and Right wrap among the controls of the card's content.
    row("a1", Qt::Key_Right, "a2");
    row("a2", Qt::Key_Right, "a1");
    row("a1", Qt::Key_Left, "a2");
    // Escape and Backspace step back to the card; a text field keeps Backspace.
    row("a1", Qt::Key_Escape, "cardA");
    row("a2", Qt::Key_Escape, "cardA");
    row("b", Qt::Key_Backspace, "cardB");
    row("a2", Qt::Key_Backspace, "a2");
    // On the card itself.
    row("cardA", Qt::Key_Enter, "a1");
    row("cardB", Qt::Key_Return, "b");
    row("cardB", Qt::Key_Down, "cardC");
    row("cardB", Qt::Key_Up, "cardA");
    row("cardA", Qt::Key_Up, "cardA");
    row("cardC", Qt::Key_Down, "cardC");
}

void TstSettingsCardFilter::keysMoveTheFocus()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, expected);

    Rows rows;
    QVERIFY(QTest::qWaitForWindowActive(&rows.window));
    QWidget *first = rows.widget(start);
    first->setFocus();
    QCOMPARE(focusName(), start);
    QTest::keyClick(first, Qt::Key(key));
    QCOMPARE(focusName(), expected);
}

void TstSettingsCardFilter::enterActivatesTheControl()
{
    Rows rows;
    QVERIFY(QTest::qWaitForWindowActive(&rows.window));
    auto *b = qobject_cast<QPushButton *>(rows.widget(QStringLiteral("b")));
    QSignalSpy clicks(b, &QPushButton::clicked);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Enter);
    QCOMPARE(clicks.size(), 1);

    auto *c = qobject_cast<QComboBox *>(rows.widget(QStringLiteral("c")));
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Return);
    QTRY_VERIFY(c->view()->isVisible());
    c->hidePopup();
}

void TstSettingsCardFilter::makesTheCardARow()
{
    Rows rows;
    QFrame *card = rows.cards[0];
    QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(card->styleSheet(),
        QStringLiteral("QFrame { background-color: %1; border: none; border-radius: 16px; }")
            .arg(Theme::boxBg()));
    // Hover and focus restyle later, to the same look.
    QTest::mouseMove(card, QPoint(4, 4));
    rows.widget(QStringLiteral("a1"))->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(card->styleSheet().contains(Theme::boxBg()));
}

void TstSettingsCardFilter::eventsOfAnotherWindowPass()
{
    Rows rows;
    QVERIFY(QTest::qWaitForWindowActive(&rows.window));
    QWidget *a1 = rows.widget(QStringLiteral("a1"));
    a1->setFocus();

    // A widget that came to watch from another window is left alone, even
    // while the card's own control is being edited.
    QPushButton stray(QStringLiteral("stray"));
    stray.installEventFilter(rows.cards[0]->findChild<SettingsCardFilter *>());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&stray, &escape);
    QCOMPARE(QApplication::focusWidget(), a1);

    // The same key on the card's own control steps back to the card.
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(a1, &again);
    QCOMPARE(QApplication::focusWidget(), rows.cards[0]);
}

void TstSettingsCardFilter::controlsFollowTheScreen_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left, right") << "left" << int(Qt::Key_Right) << "middle";
    QTest::newRow("middle, right") << "middle" << int(Qt::Key_Right) << "right";
    QTest::newRow("right, left") << "right" << int(Qt::Key_Left) << "middle";
    QTest::newRow("middle, left") << "middle" << int(Qt::Key_Left) << "left";
    QTest::newRow("end of the first line, right") << "right" << int(Qt::Key_Right) << "below";
    QTest::newRow("below, right wraps") << "below" << int(Qt::Key_Right) << "left";
}

void TstSettingsCardFilter::controlsFollowTheScreen()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, expected);

    // Made in another order than shown: "below" first, then the first line
    // from the right; the shorter middle one sits centred between the others.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *content = new QWidget;
    auto *lines = new QVBoxLayout(content);
    auto *first = new QHBoxLayout;
    lines->addLayout(first);
    QWidget *below = Rows::named(new QPushButton(QStringLiteral("below"), content), "below");
    QWidget *right = Rows::named(new QPushButton(QStringLiteral("right"), content), "right");
    QWidget *left = Rows::named(new QPushButton(QStringLiteral("left"), content), "left");
    QWidget *middle = Rows::named(new QPushButton(QStringLiteral("middle"), content), "middle");
    left->setFixedHeight(36);
    right->setFixedHeight(36);
    middle->setFixedHeight(20);
    first->addWidget(left);
    first->addWidget(middle);
    first->addWidget(right);
    lines->addWidget(below);
    layout->addWidget(SettingsRow::make(QStringLiteral("Row"), content, Theme::colors()));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(SettingsRowControls::of(content), (QList<QWidget *> {left, middle, right, below}));
    // Arriving in the row picks the first control made, not the first shown.
    QCOMPARE(SettingsRowControls::preferred(content), below);
    QWidget *from = window.findChild<QWidget *>(start);
    from->setFocus();
    QTest::keyClick(from, Qt::Key(key));
    QCOMPARE(focusName(), expected);
}

QTEST_MAIN(TstSettingsCardFilter)
#include "tst_settingscardfilter.moc"
