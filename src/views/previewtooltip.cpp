/*
 * Shows a small card beside an item, with its type glyph, its title and a body cut to fit.
 * showFor() picks one of three body builders by type, fills the labels, sizes the card and places
 * it within the screen. attachTo() installs the tooltip as an event filter on other widgets, so
 * leaving, scrolling or losing focus there hides the card and stops the timer handed to
 * setDelayTimer().
 */
#include "views/previewtooltip.h"

#include "i18n/localization.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "widgets/glyphlabel.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

const QString Ellipsis = QStringLiteral("...");

QString moreLines(int count)
{
    return Tr::t(QStringLiteral("tooltip.more_lines")).arg(count);
}

} // namespace

PreviewTooltip::PreviewTooltip(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Activating the card would deactivate the watched window, and eventFilter() hides the card on
    // WindowDeactivate.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    const ColorTokens c = Theme::colors();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("previewTooltipCard"));
    m_card->setMaximumWidth(MaxWidth);
    // QLabel derives from QFrame, so the selector names the card; a bare QFrame rule would reach
    // the labels too.
    m_card->setStyleSheet(QStringLiteral("QFrame#previewTooltipCard { background-color: %1; "
                                         "border: 1px solid %2; border-radius: %3px; }")
                              .arg(c.surfaceContainerHighest, c.outline)
                              .arg(16));
    outer->addWidget(m_card);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(12, 8, 12, 8);
    cardLayout->setSpacing(4);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    m_icon = new GlyphLabel(m_card);
    m_icon->setFixedSize(16, 16);
    m_icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    header->addWidget(m_icon);
    m_title = new QLabel(m_card);
    // Markup in a title or value is shown as typed, not rendered.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: %2; font-weight: bold; "
                                          "background: transparent; border: none;")
                               .arg(c.onSurface, FontTokens::SizeMd));
    header->addWidget(m_title, 1);
    cardLayout->addLayout(header);

    m_value = new QLabel(m_card);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2; background: transparent; border: none;")
            .arg(c.onSurfaceVariant, FontTokens::SizeSm));
    cardLayout->addWidget(m_value);
    hide();
}

PreviewTooltip::~PreviewTooltip() = default;

void PreviewTooltip::attachTo(QWidget *widget)
{
    if (widget)
        widget->installEventFilter(this);
}

void PreviewTooltip::setDelayTimer(QTimer *timer)
{
    m_delay = timer;
}

// Blank lines vanish, and trimming also removes a carriage return: "a\r\n\n  b" gives "a" and "b".
QStringList PreviewTooltip::meaningfulLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

QString PreviewTooltip::singleLineBody(const QString &text, const QFontMetrics &fm, int width)
{
    const QStringList lines = meaningfulLines(text);
    if (lines.isEmpty())
        return QString();
    const QString suffix
        = lines.size() > 1 ? QStringLiteral("   ") + moreLines(int(lines.size()) - 1) : QString();
    // Room for the count is reserved first and only the text is elided: at width 276 with a 60 px
    // suffix, 216 px remain. Three lines give the first one plus a count of 2.
    const int room = qMax(0, width - fm.horizontalAdvance(suffix));
    return fm.elidedText(lines.first(), Qt::ElideRight, room) + suffix;
}

QString PreviewTooltip::bulkBody(const QString &text, const QFontMetrics &fm, int width)
{
    const QStringList lines = meaningfulLines(text);
    if (lines.isEmpty())
        return QString();
    QStringList body;
    // MaxLines limits the lines of the value, not the rows: six lines give four of them and a
    // fifth row that counts the other 2.
    const int shown = qMin(int(lines.size()), int(MaxLines));
    for (int i = 0; i < shown; ++i)
        body.append(fm.elidedText(lines.at(i), Qt::ElideRight, width));
    if (lines.size() > shown)
        body.append(moreLines(int(lines.size()) - shown));
    return body.join(QLatin1Char('\n'));
}

QString PreviewTooltip::snippetBody(const QString &text, const QFontMetrics &fm, int width)
{
    const QStringList lines = meaningfulLines(text);
    if (lines.isEmpty())
        return QString();
    const QString joined = lines.join(QLatin1Char('\n'));
    const int limit = MaxLines * fm.lineSpacing();
    // With an unbounded height only the width makes the text wrap, so the result is the full
    // height it needs.
    const auto fits = [&](const QString &candidate) {
        return fm.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, candidate).height()
            <= limit;
    };
    if (fits(joined))
        return joined;
    // Binary search for the longest prefix that fits with the ellipsis. lo is a length that fits,
    // or 0, and hi the largest still possible. mid rounds up: with lo 3 and hi 4 it is 4, whereas
    // rounding down would give 3 again and could loop forever.
    int lo = 0;
    int hi = int(joined.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fits(joined.left(mid) + Ellipsis))
            lo = mid;
        else
            hi = mid - 1;
    }
    return joined.left(lo).trimmed() + Ellipsis;
}

void PreviewTooltip::showFor(
    const QString &title, const QString &type, const QString &value, const QRect &anchor)
{
    const bool snippet = type == QLatin1String("Snippet");
    m_value->setWordWrap(snippet);
    if (snippet) {
        m_value->setFixedWidth(BodyWidth);
    } else {
        // setFixedWidth() sets both limits and the label is reused, so the width of an earlier
        // snippet is undone here.
        m_value->setMinimumWidth(0);
        m_value->setMaximumWidth(QWIDGETSIZE_MAX);
    }

    // The style sheets set the label fonts; measure with those.
    m_value->ensurePolished();
    m_title->ensurePolished();
    const QFontMetrics valueMetrics = m_value->fontMetrics();
    QString body;
    if (snippet)
        body = snippetBody(value, valueMetrics, BodyWidth);
    else if (type == QLatin1String("Bulk"))
        body = bulkBody(value, valueMetrics, BodyWidth);
    else
        body = singleLineBody(value, valueMetrics, BodyWidth);
    if (body.isEmpty())
        return;

    const ColorTokens c = Theme::colors();
    m_icon->setGlyph(IconHelper::codepointForType(type), 13, c.onSurfaceVariant);
    m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight, TitleWidth));
    m_value->setText(body);
    adjustSize();

    // Right of and above the anchor: with a top of 100 and a card height of 60, y is 100 - 8 - 60
    // = 32. This needs the size that adjustSize() has just set.
    int x = anchor.right() + AnchorGap;
    int y = anchor.top() - AnchorGap - height();
    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect g = screen->availableGeometry();
        // The inner qMax keeps the upper bound from falling below the lower one when the card is
        // larger than the screen; it then sits at the left or top edge.
        x = qBound(g.left(), x, qMax(g.left(), g.right() - width()));
        y = qBound(g.top(), y, qMax(g.top(), g.bottom() - height()));
    }
    move(x, y);
    show();
    raise();
}

bool PreviewTooltip::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::Wheel:
        // Stopping the timer too keeps a pending preview from appearing after the pointer has
        // gone. The event itself is not consumed.
        if (m_delay)
            m_delay->stop();
        hide();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
