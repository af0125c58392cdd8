#include "views/settings/sizeadaptivestackedwidget.h"

SizeAdaptiveStackedWidget::SizeAdaptiveStackedWidget(QWidget *parent)
    : QStackedWidget(parent)
{
    // The enclosing layout caches size hints; a new page must make it ask again.
    connect(this, &QStackedWidget::currentChanged, this, [this](int) { updateGeometry(); });
}

SizeAdaptiveStackedWidget::~SizeAdaptiveStackedWidget() = default;

QSize SizeAdaptiveStackedWidget::sizeHint() const
{
    if (const QWidget *page = currentWidget())
        return page->sizeHint();
    return QFrame::sizeHint();
}

QSize SizeAdaptiveStackedWidget::minimumSizeHint() const
{
    if (const QWidget *page = currentWidget())
        return page->minimumSizeHint();
    return QWidget::minimumSizeHint();
}
