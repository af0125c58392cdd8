/*
 * Checks that the stack reports the size hints of its current page, and those of a plain
 * QStackedWidget while it has no pages.
 */
#include "views/settings/sizeadaptivestackedwidget.h"

#include <QVBoxLayout>
#include <QtTest>

namespace {

class SizedPage : public QWidget
{
public:
    SizedPage(QSize hint, QSize minimum)
        : m_hint(hint)
        , m_minimum(minimum)
    {
    }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimum; }

private:
    QSize m_hint;
    QSize m_minimum;
};

} // namespace

class TstSizeAdaptiveStackedWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutPagesKeepsTheInheritedHints();
    void followsTheShownPage();
};

void TstSizeAdaptiveStackedWidget::withoutPagesKeepsTheInheritedHints()
{
    SizeAdaptiveStackedWidget stack;
    QStackedWidget plain;
    QCOMPARE(stack.sizeHint(), plain.sizeHint());
    QCOMPARE(stack.minimumSizeHint(), plain.minimumSizeHint());
}

void TstSizeAdaptiveStackedWidget::followsTheShownPage()
{
    QWidget container;
    auto *layout = new QVBoxLayout(&container);
    // Without margins the container's hint equals the stack's.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *stack = new SizeAdaptiveStackedWidget;
    layout->addWidget(stack);
    stack->addWidget(new SizedPage(QSize(400, 300), QSize(200, 150)));
    stack->addWidget(new SizedPage(QSize(120, 80), QSize(60, 40)));

    // The first page is also the larger, so a stack taking the maximum over its pages would pass
    // here too; only the switch to the smaller page tells the two apart.
    QCOMPARE(stack->sizeHint(), QSize(400, 300));
    QCOMPARE(stack->minimumSizeHint(), QSize(200, 150));
    // Asking before the switch matters: layouts cache their hints, so the later check passes only
    // if the stack has made the layout recalculate.
    QCOMPARE(container.sizeHint(), QSize(400, 300));

    // The enclosing layout asks again once the smaller page shows.
    stack->setCurrentIndex(1);
    QCOMPARE(stack->sizeHint(), QSize(120, 80));
    QCOMPARE(stack->minimumSizeHint(), QSize(60, 40));
    QCOMPARE(container.sizeHint(), QSize(120, 80));
}

QTEST_MAIN(TstSizeAdaptiveStackedWidget)
#include "tst_sizeadaptivestackedwidget.moc"
