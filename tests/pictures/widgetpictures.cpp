// Pictures of the message boxes, the popup menus and the glyph widgets.

#include "pictures.h"

#include "widgets/accentswatchbutton.h"
#include "widgets/actionsmenu.h"
#include "widgets/checkcircle.h"
#include "widgets/custommessagebox.h"
#include "widgets/glyphbadge.h"
#include "widgets/glyphbutton.h"
#include "widgets/glyphlabel.h"
#include "theme/iconhelper.h"
#include "widgets/pillstyle.h"
#include "theme/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Renders small widgets, menus and message boxes, each by a function that builds its subject from
// the current theme colours. Loose widgets are laid on a Surface, which shows itself, sets the
// focus and grabs; menus go through grabMenu and ordinary boxes through Pictures::grabWidget. The
// question box blocks its caller, so it is grabbed from a timer instead, and the check circles are
// painted straight into an image. settle runs the event loop a few rounds between steps that
// depend on each other.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A plain surface to lay small widgets on, as a window's body would be.
class Surface : public QWidget
{
public:
    Surface()
    {
        setObjectName(QStringLiteral("surface"));
        // A QWidget subclass does not paint a style sheet background by itself; without this
        // attribute the surface would stay unpainted.
        setAttribute(Qt::WA_StyledBackground);
        // The background is tied to the object name so that child widgets do not take it on, while
        // the QLabel rule is meant to reach the captions.
        setStyleSheet(QStringLiteral(
            "QWidget#surface { background: %1; } QLabel { color: %2; font-size: 11px; }")
                          .arg(Theme::colors().surface, Theme::colors().onSurfaceVariant));
    }

    // Shows the surface active so that focus looks can be set, then grabs.
    QImage grabWithFocusOn(QWidget *focus)
    {
        adjustSize();
        show();
        // Keyboard focus belongs to the active window. Setting it on an inactive one would only be
        // remembered, and the focus look would be missing from the grab.
        activateWindow();
        settle();
        // The tab reason makes the focus count as reached by keyboard, which a widget can treat
        // differently from a mouse click. A null focus leaves the choice to Qt.
        if (focus)
            focus->setFocus(Qt::TabFocusReason);
        settle();
        QImage image = grab().toImage();
        hide();
        return image;
    }
};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The box is never executed, only shown and grabbed, so no nested event loop starts and no answer
// is needed.
QImage standardBox(CustomMessageBox::Severity severity, const QString &title, const QString &text,
    int buttons = CustomMessageBox::Ok, int defaultButton = CustomMessageBox::Ok)
{
    CustomMessageBox box(nullptr, title, text, buttons, defaultButton, severity);
    return Pictures::grabWidget(&box);
}

// customQuestion does not return until the box is answered, so the grab is queued beforehand and
// runs inside the box's own event loop. Rejecting the box then ends that loop and lets this
// function go on. The lambda may hold image by reference because this call is still on the stack
// when it fires.
QImage question()
{
    QImage image;
    QTimer::singleShot(0, [&image] {
        // The box is created inside customQuestion and never handed out, so it is reached as the
        // active modal widget. If there is none, image stays null and main counts the picture as
        // failed.
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        settle();
        image = box->grab().toImage();
        static_cast<QDialog *>(box)->reject();
    });
    CustomMessageBox::customQuestion(nullptr, QStringLiteral("Delete Section?"),
        QStringLiteral("Delete section \"<u>Work</u>\" and its 12 items? This cannot be undone."),
        {QStringLiteral("Delete"), QStringLiteral("Cancel")}, 1, {0});
    return image;
}

// popup returns at once, unlike exec, so the menu can be grabbed while it is open. The active row
// is set after the first settle, when the menu is already on screen, and a second settle lets the
// highlight paint.
QImage grabMenu(QMenu &menu, QAction *active)
{
    menu.popup(QPoint(200, 200));
    settle();
    menu.setActiveAction(active);
    settle();
    QImage image = menu.grab().toImage();
    menu.close();
    return image;
}

QImage actionsMenu()
{
    const ColorTokens c = Theme::colors();
    QMenu menu;
    ActionsMenu::style(menu, c);
    ActionsMenu::addRow(menu, 0xE3C9, QStringLiteral("Edit"), c, false, {});
    // This row is kept so that grabMenu can show it highlighted.
    QAction *dup = ActionsMenu::addRow(menu, 0xE14D, QStringLiteral("Duplicate"), c, false, {});
    ActionsMenu::addRow(menu, 0xE8D4, QStringLiteral("Move to section"), c, false, {});
    ActionsMenu::addRow(menu, 0xE872, QStringLiteral("Delete"), c, false, {});
    ActionsMenu::addPlainRow(menu, QStringLiteral("Plain row without glyph"), c);
    ActionsMenu::addCancel(menu, c, false);
    return grabMenu(menu, dup);
}

QImage checkMenu()
{
    const ColorTokens c = Theme::colors();
    QMenu menu;
    ActionsMenu::style(menu, c);
    // The callbacks return constants, so the four rows show checked, unchecked, checked and
    // unchecked on every run. The last one passes 0 as its glyph to show a check without one.
    ActionsMenu::addCheckRow(
        menu, [] { return true; }, 0xE30C, QStringLiteral("Applications"), c);
    QAction *files = ActionsMenu::addCheckRow(
        menu, [] { return false; }, 0xE873, QStringLiteral("Files"), c);
    ActionsMenu::addCheckRow(
        menu, [] { return true; }, 0xE250, QStringLiteral("Launcher items"), c);
    ActionsMenu::addCheckRow(
        menu, [] { return false; }, 0, QStringLiteral("Check without glyph"), c);
    ActionsMenu::addDone(menu, c, true);
    return grabMenu(menu, files);
}

QImage checkCircles()
{
    const ColorTokens c = Theme::colors();
    const int box = CheckCircle::Box;
    // Four cells of box + 12 px and a closing gap of 12. With a box of 20 that is 4 * 32 + 12 =
    // 140 px wide and 44 px high, which leaves 12 px above and below the circles.
    QImage image(4 * (box + 12) + 12, box + 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(c.surfaceContainerHighest));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // draw takes a centre point, so half the box is added to the 12 px margin; each later circle
    // is moved on by one cell of box + 12.
    const QPointF first(12 + box / 2.0, 12 + box / 2.0);
    CheckCircle::draw(
        &p, first, true, QColor(c.onSurfaceVariant), QColor(c.primary), QColor(c.onPrimary));
    CheckCircle::draw(&p, first + QPointF(box + 12, 0), false, QColor(c.onSurfaceVariant),
        QColor(c.primary), QColor(c.onPrimary));
    // This band lies behind the last two circles and has to be painted before them. It starts
    // halfway into the gap: with a box of 20, it runs from x = 70 to 134, while the circles span
    // 76 to 128, so 6 px show on either side.
    p.fillRect(QRectF(2 * (box + 12) + 6, 6, 2 * (box + 12), box + 12), QColor(c.primaryContainer));
    CheckCircle::draw(&p, first + QPointF(2 * (box + 12), 0), true, QColor(c.onPrimaryContainer),
        QColor(c.primary), QColor(c.onPrimary));
    CheckCircle::draw(&p, first + QPointF(3 * (box + 12), 0), false, QColor(c.onPrimaryContainer),
        QColor(c.primary), QColor(c.onPrimary));
    return image;
}

QImage glyphLabels()
{
    const ColorTokens c = Theme::colors();
    Surface surface;
    auto *row = new QHBoxLayout(&surface);
    row->setSpacing(16);
    // The last two entries lack a size or a colour on purpose, to show the label when it has
    // nothing valid to draw.
    const struct
    {
        uint glyph;
        int px;
        QString colour;
    } labels[] = {
        {0xE2C7, 16, c.onSurface},
        {0xE8B6, 20, c.onSurfaceVariant},
        {0xF09A, 24, c.primary},
        {0xE943, 28, c.onSurface},
        {0xE250, 0, c.onSurface},
        {0xE250, 20, QString()},
    };
    for (const auto &l : labels) {
        auto *column = new QVBoxLayout;
        auto *label = new GlyphLabel(&surface);
        label->setGlyph(l.glyph, l.px, l.colour);
        label->setFixedSize(36, 36);
        label->setStyleSheet(QString());
        column->addWidget(label, 0, Qt::AlignHCenter);
        // Either gap is enough for "blank": the entry with 0 px fails the first test, the one with
        // 20 px and no colour the second. The others are captioned with their size, such as "16
        // px".
        column->addWidget(
            caption(l.px < 1 || l.colour.isEmpty() ? QStringLiteral("blank")
                                                   : QStringLiteral("%1 px").arg(l.px),
                &surface));
        row->addLayout(column);
    }
    return surface.grabWithFocusOn(nullptr);
}

QImage glyphButtons()
{
    const ColorTokens c = Theme::colors();
    Surface surface;
    auto *row = new QHBoxLayout(&surface);
    row->setSpacing(12);

    auto *icon = new GlyphButton(&surface);
    // The added rule comes after the theme's own, so its radius wins at equal specificity. 18 px
    // is half of the 36 px side, which makes the button a circle.
    icon->setStyleSheet(
        Theme::iconBtnStyle(c) + QStringLiteral("QPushButton { border-radius: 18px; }"));
    icon->setFixedSize(36, 36);
    icon->setGlyph(0xE8B8, 20, c.onSurface);
    row->addWidget(icon);

    auto *focused = new GlyphButton(&surface);
    focused->setStyleSheet(
        Theme::iconBtnStyle(c) + QStringLiteral("QPushButton { border-radius: 18px; }"));
    focused->setFixedSize(36, 36);
    focused->setGlyph(0xE145, 20, c.onSurface);
    // The active colour is set on the button that receives the focus below, so the picture can
    // show it beside the resting one.
    focused->setGlyphActiveColor(c.primary);
    row->addWidget(focused);

    auto *text = new GlyphButton(QStringLiteral("Add item"), &surface);
    // The padding keeps the text clear of the glyph: an inset of 20 plus a glyph of 16 gives 36.
    // The button with a trailing glyph needs the same on its right.
    text->setStyleSheet(
        Theme::actionBtnStyle(c) + QStringLiteral("QPushButton { padding-left: 36px; }"));
    text->setGlyph(0xE145, 16, c.onSurface);
    text->setGlyphLeftInset(20);
    row->addWidget(text);

    auto *both = new GlyphButton(QStringLiteral("Sort"), &surface);
    both->setStyleSheet(Theme::primaryBtnStyle(c)
        + QStringLiteral("QPushButton { padding-left: 36px; padding-right: 36px; }"));
    both->setGlyph(0xE164, 16, c.onPrimary);
    both->setGlyphLeftInset(20);
    both->setTrailingGlyph(0xE5CF, 16);
    both->setGlyphRightInset(20);
    row->addWidget(both);
    return surface.grabWithFocusOn(focused);
}

QImage glyphBadges()
{
    // The folder is removed when this function returns, after the grab, so the badge can read the
    // image file at any time until then.
    QTemporaryDir dir;
    const QString imagePath = dir.filePath(QStringLiteral("custom.png"));
    QImage custom(64, 64, QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the image is saved. The lower half, from y = 32,
        // gets a second colour so that scaling or cropping can be seen.
        custom.fill(QColor(QStringLiteral("#f59e0b")));
        QPainter p(&custom);
        p.fillRect(0, 32, 64, 32, QColor(QStringLiteral("#0284c7")));
    }
    custom.save(imagePath);

    Surface surface;
    auto *grid = new QVBoxLayout(&surface);
    // Both rows hold the same seven badges: five chosen by type alone, one with a glyph token and
    // one with an image file. Only the side length differs.
    for (const int side : {44, 32}) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        const QStringList types = {QStringLiteral("URL"), QStringLiteral("Application"),
            QStringLiteral("File"), QStringLiteral("Bulk"), QStringLiteral("Snippet")};
        for (const QString &type : types) {
            auto *badge = new GlyphBadge(&surface);
            // With no icon given, the type is all the badge has to choose its look from.
            badge->setItem(QString(), type);
            badge->setFixedSize(side, side);
            row->addWidget(badge);
        }
        auto *token = new GlyphBadge(&surface);
        token->setItem(IconHelper::glyphToken(0xEA28), QStringLiteral("URL"));
        token->setFixedSize(side, side);
        row->addWidget(token);
        auto *image = new GlyphBadge(&surface);
        image->setItem(imagePath, QStringLiteral("File"));
        image->setFixedSize(side, side);
        row->addWidget(image);
        // The stretch takes up the spare width, so the fixed-size badges stay packed to the left.
        row->addStretch();
        grid->addLayout(row);
    }
    // A widget that is not square shows how the badge places itself in spare room.
    auto *wide = new GlyphBadge(&surface);
    wide->setItem(QString(), QStringLiteral("Snippet"));
    wide->setFixedSize(60, 40);
    wide->setAttribute(Qt::WA_StyledBackground);
    grid->addWidget(wide);
    grid->addWidget(caption(QStringLiteral("44 and 32 px; a 60 by 40 widget below"), &surface));
    return surface.grabWithFocusOn(nullptr);
}

QImage accentSwatches()
{
    const ColorTokens c = Theme::colors();
    Surface surface;
    auto *row = new QHBoxLayout(&surface);
    row->setSpacing(10);
    AccentSwatchButton *focused = nullptr;
    for (const char *hex : {"#0284c7", "#7c3aed", "#db2777", "#16a34a", "#ea580c"}) {
        auto *swatch = new AccentSwatchButton(
            QColor(QLatin1String(hex)), QColor(c.outlineVariant), &surface);
        row->addWidget(swatch);
        // The first swatch is the one that gets the focus.
        if (!focused)
            focused = swatch;
    }
    return surface.grabWithFocusOn(focused);
}

QImage pills()
{
    Surface surface;
    auto *row = new QHBoxLayout(&surface);
    row->setSpacing(8);

    auto *resting = new GlyphButton(QStringLiteral("Work"), &surface);
    // The last argument is the only style switch between this pill and the next, which passes true
    // for the dimmed look.
    PillStyle::applyResting(resting, 0xE943, false);
    resting->setFixedHeight(28);
    row->addWidget(resting);

    auto *dim = new GlyphButton(QStringLiteral("Archive"), &surface);
    PillStyle::applyResting(dim, 0xE2C7, true);
    dim->setFixedHeight(28);
    row->addWidget(dim);

    auto *lit = new GlyphButton(QStringLiteral("Games"), &surface);
    PillStyle::applyLit(lit, 0xEA28);
    lit->setFixedHeight(28);
    row->addWidget(lit);

    auto *chip = new GlyphButton(&surface);
    PillStyle::applyFilterChip(chip, 0xE873, QStringLiteral("Files"));
    row->addWidget(chip);

    // The chip style is applied with a glyph and the glyph is cleared afterwards, so the picture
    // shows what remains of the style without it.
    auto *cleared = new GlyphButton(&surface);
    PillStyle::applyFilterChip(cleared, 0xE30C, QStringLiteral("No leading glyph"));
    cleared->clearGlyph();
    row->addWidget(cleared);
    return surface.grabWithFocusOn(nullptr);
}

const Pictures::Registration kInformation(QStringLiteral("message-information"), [] {
    return standardBox(CustomMessageBox::Info, QStringLiteral("Export finished"),
        QStringLiteral("The launcher data was saved to /home/user/ulvana-backup.json."));
});
const Pictures::Registration kWarning(QStringLiteral("message-warning"), [] {
    return standardBox(CustomMessageBox::Warning, QStringLiteral("Validation"),
        QStringLiteral("A section named \"<b>Work</b>\" already exists."));
});
const Pictures::Registration kCritical(QStringLiteral("message-critical"), [] {
    return standardBox(CustomMessageBox::Critical, QStringLiteral("Error"),
        QStringLiteral("The program could not be started: /usr/bin/missing-tool was not found. "
                       "Check the item's command line and try again."));
});
const Pictures::Registration kYesNoCancel(QStringLiteral("message-yes-no-cancel"), [] {
    // The flags are joined with |, which keeps no order, so the box itself has to arrange the
    // buttons. They are listed here in a different order from the one the text names.
    return standardBox(CustomMessageBox::Info, QStringLiteral("Save changes?"),
        QStringLiteral("Yes, No, OK and Cancel in their fixed order; Yes is the default."),
        CustomMessageBox::Cancel | CustomMessageBox::Ok | CustomMessageBox::No
            | CustomMessageBox::Yes,
        CustomMessageBox::Yes);
});
// These functions take no arguments and convert to Render directly; the boxes above need a lambda
// to supply their texts.
const Pictures::Registration kQuestion(QStringLiteral("message-question"), question);
const Pictures::Registration kActionsMenu(QStringLiteral("actions-menu"), actionsMenu);
const Pictures::Registration kCheckMenu(QStringLiteral("actions-menu-check"), checkMenu);
const Pictures::Registration kCheckCircles(QStringLiteral("check-circle"), checkCircles);
const Pictures::Registration kGlyphLabels(QStringLiteral("glyph-labels"), glyphLabels);
const Pictures::Registration kGlyphButtons(QStringLiteral("glyph-buttons"), glyphButtons);
const Pictures::Registration kGlyphBadges(QStringLiteral("glyph-badges"), glyphBadges);
const Pictures::Registration kAccentSwatches(QStringLiteral("accent-swatches"), accentSwatches);
const Pictures::Registration kPills(QStringLiteral("pills"), pills);

} // namespace
