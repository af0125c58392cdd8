/*
 * Builds a frameless settings dialog and applies what was chosen in it. The constructor copies the
 * current theme, accent and language into members; the theme buttons, the popup menus and the
 * colour picker then change those copies alone. Scopes are handled as sorted indices into the
 * option list passed in, and no index at all stands for the separate empty option. Accepting
 * compares the copies with the globals, saves those that differ and notes it in a flag, while
 * rejecting leaves the globals as they were. After exec() the caller reads the chosen indices and
 * that flag.
 */
#include "quicksearch/spotlightsettingsdialog.h"

#include "theme/theme.h"
#include "widgets/accentswatchbutton.h"
#include "widgets/actionsmenu.h"
#include "widgets/autoquitblocker.h"
#include "widgets/customcolorpickerdialog.h"
#include "widgets/custommessagebox.h"
#include "widgets/dialogbackkey.h"
#include "widgets/glyphbutton.h"
#include "widgets/togglefilter.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// %1 and %2 colour the button at rest, %3 and %4 on hover and focus. %5 continues the padding:
// empty, it leaves 6px 14px, while the scope button passes 6px 34px more, giving 6px 14px 6px 34px
// and so room for the glyph on the left. %6 narrows the rule to one object name, or is empty. The
// 18px radius is half of RowControlHeight, which makes the ends round, so the two belong together.
const QString kPillStyle = QStringLiteral(
    "QPushButton%6 { background-color: %1; border: none; border-radius: 18px; "
    "padding: 6px 14px%5; color: %2; font-weight: bold; letter-spacing: 0.3px; outline: 0; "
    "min-width: 140px; text-align: left; }"
    "QPushButton%6:hover { background-color: %3; color: %4; }"
    "QPushButton%6:focus { background-color: %3; color: %4; outline: 0; }");

} // namespace

SpotlightSettingsDialog::SpotlightSettingsDialog(QWidget *parent, const QList<Option> &options,
    const QList<int> &indices, const Option &emptyOption)
    : QDialog(parent)
    , m_options(options)
    , m_empty(emptyOption)
    , m_theme(Theme::forceTheme)
    , m_seed(Theme::seedColorHex)
    , m_lang(Tr::currentLang)
{
    // Out-of-range and repeated indices are dropped and the rest sorted: with three options, 5, 1,
    // 1, 0 becomes 0, 1. applyPick() can then index m_options without a check.
    for (int index : indices) {
        if (index >= 0 && index < m_options.size() && !m_indices.contains(index))
            m_indices.append(index);
    }
    std::sort(m_indices.begin(), m_indices.end());

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    const ColorTokens tokens = Theme::colors();
    const QString idleBg = Theme::fieldIdleBg(tokens);
    // Kept as a member because applyPick() runs again after the constructor's tokens are gone.
    m_onSurface = tokens.onSurface;

    auto *outer = new QVBoxLayout(this);
    // This margin is transparent. SpotlightWindow::alignDialogToSearchBar() reads its top value to
    // line up the visible panel rather than the window edge.
    outer->setContentsMargins(10, 10, 10, 10);
    // The dialog follows its size hint, so a longer language or scope name widens it by itself,
    // and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    QFrame *panel = Theme::createFramelessDialogBackground(this, tokens, 80, 24);
    panel->setMinimumWidth(MinPanelWidth);
    outer->addWidget(panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *title = new QLabel(Tr::t(QStringLiteral("settings.title")), panel);
    title->setStyleSheet(Theme::dialogTitleStyle(tokens));
    layout->addWidget(title);
    layout->addWidget(
        makeGroupHeader(Tr::t(QStringLiteral("settings.cat_display")), tokens, false));

    m_langBtn = new QPushButton(Tr::nameFor(m_lang), panel);
    m_langBtn->setObjectName(QStringLiteral("spotLangBtn"));
    m_langBtn->setCursor(Qt::PointingHandCursor);
    m_langBtn->setFixedHeight(RowControlHeight);
    m_langBtn->setStyleSheet(kPillStyle.arg(idleBg, tokens.onSurface, tokens.primaryContainer,
        tokens.onPrimaryContainer, QString(), QStringLiteral("#spotLangBtn")));
    connect(m_langBtn, &QPushButton::clicked, this, &SpotlightSettingsDialog::showLangMenu);
    layout->addWidget(makeRow(Tr::t(QStringLiteral("settings.sys.lang_title")), m_langBtn, tokens));

    auto *themeStrip = new QWidget(panel);
    themeStrip->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *themeLayout = new QHBoxLayout(themeStrip);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    themeLayout->setSpacing(8);
    auto *themeGroup = new QButtonGroup(themeStrip);
    themeGroup->setExclusive(true);
    // The position in this array is the value kept in m_theme and compared with Theme::forceTheme:
    // 0 is auto, 1 light and 2 dark. Reordering the texts would change what a stored value shows.
    static const char *const kThemeKeys[ThemeCount]
        = {"settings.app.theme_auto", "settings.app.theme_light", "settings.app.theme_dark"};
    for (int i = 0; i < ThemeCount; ++i) {
        auto *button = new QPushButton(Tr::t(QLatin1String(kThemeKeys[i])), themeStrip);
        const QString name = QStringLiteral("spotThemeBtn%1").arg(i);
        const QString selector = QStringLiteral("QPushButton#%1").arg(name);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(RowControlHeight);
        button->setStyleSheet(
            QStringLiteral("%1 { background-color: %2; color: %3; border: 2px solid transparent; "
                           "border-radius: 18px; padding: 0 14px; font-size: 12px; "
                           "font-weight: bold; outline: 0; }")
                .arg(selector, idleBg, tokens.onSurface)
            + Theme::choiceBtnStates(tokens, selector, idleBg));
        // Checked before the signal is connected, so the starting state does not run the handler.
        button->setChecked(i == m_theme);
        themeGroup->addButton(button, i);
        themeLayout->addWidget(button);
        // In the exclusive group one click toggles two buttons, the old one off and the new one
        // on; just the latter may write m_theme.
        connect(button, &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                m_theme = i;
        });
    }
    layout->addWidget(
        makeRow(Tr::t(QStringLiteral("settings.app.theme_title")), themeStrip, tokens));

    m_swatch = new AccentSwatchButton(QColor(m_seed), QColor(tokens.outline), panel);
    m_swatch->setObjectName(QStringLiteral("spotAccentSwatch"));
    m_swatch->setAccessibleName(Tr::t(QStringLiteral("settings.app.accent_title")));
    connect(m_swatch, &QPushButton::clicked, this, &SpotlightSettingsDialog::showColorPicker);
    layout->addWidget(
        makeRow(Tr::t(QStringLiteral("settings.app.accent_title")), m_swatch, tokens));

    layout->addWidget(makeGroupHeader(Tr::t(QStringLiteral("spotset.title")), tokens, true));
    m_pick = new GlyphButton(panel);
    m_pick->setObjectName(QStringLiteral("spotPickBtn"));
    m_pick->setFixedHeight(RowControlHeight);
    m_pick->setCursor(Qt::PointingHandCursor);
    m_pick->setStyleSheet(kPillStyle.arg(idleBg, tokens.onSurface, tokens.primaryContainer,
        tokens.onPrimaryContainer, QStringLiteral(" 6px %1px").arg(PillPadLeft), QString()));
    connect(m_pick, &QPushButton::clicked, this, &SpotlightSettingsDialog::showPickMenu);
    layout->addWidget(makeRow(Tr::t(QStringLiteral("spotset.default_label")), m_pick, tokens));

    auto *hint = new QLabel(Tr::t(QStringLiteral("spotset.default_hint")), panel);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: %2; border: none;")
                            .arg(tokens.onSurfaceVariant, FontTokens::SizeSm));
    layout->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->addStretch();
    auto *cancel = new QPushButton(Tr::t(QStringLiteral("dialog.btn_cancel")), panel);
    cancel->setStyleSheet(Theme::actionBtnStyle(tokens, QStringLiteral("transparent")));
    cancel->setCursor(Qt::PointingHandCursor);
    auto *ok = new QPushButton(Tr::t(QStringLiteral("dialog.btn_ok")), panel);
    ok->setObjectName(QStringLiteral("spotSettingsOkBtn"));
    ok->setStyleSheet(Theme::primaryBtnStyle(tokens));
    ok->setCursor(Qt::PointingHandCursor);
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // accept() is virtual, so this connection reaches the override below and with it
    // applyGlobals().
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Fills in the text and glyph of m_pick, so it has to come after the button exists.
    applyPick();
}

SpotlightSettingsDialog::~SpotlightSettingsDialog() = default;

// The row is created under the control's present parent and then takes the control over as its
// child, so the control must already have the parent in which the row should appear. The label
// gets the stretch, which pushes the control to the right edge.
QWidget *SpotlightSettingsDialog::makeRow(
    const QString &label, QWidget *control, const ColorTokens &tokens)
{
    auto *row = new QWidget(control->parentWidget());
    row->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *text = new QLabel(label, row);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: %2; font-weight: bold; "
                                       "background: transparent; border: none;")
                            .arg(tokens.onSurface, FontTokens::SizeMd));
    layout->addWidget(text, 1, Qt::AlignLeft | Qt::AlignVCenter);
    control->setParent(row);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

// The label keeps its natural width and the 1 px line takes the rest of the row. topGap adds 8 px
// above a group that follows another one.
QWidget *SpotlightSettingsDialog::makeGroupHeader(
    const QString &text, const ColorTokens &tokens, bool topGap)
{
    auto *header = new QWidget(this);
    header->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, topGap ? 8 : 0, 0, 0);
    layout->setSpacing(12);
    auto *label = new QLabel(text, header);
    label->setStyleSheet(Theme::groupHeaderStyle(tokens));
    layout->addWidget(label, 0, Qt::AlignVCenter);
    auto *line = new QFrame(header);
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background-color: %1; border: none;").arg(tokens.outlineVariant));
    layout->addWidget(line, 1, Qt::AlignVCenter);
    return header;
}

void SpotlightSettingsDialog::applyPick()
{
    if (m_options.isEmpty())
        return;
    // No index shows the empty option, one index shows that option itself, and several show their
    // number, so indices 0, 2 and 4 put 3 into the translated text.
    if (m_indices.isEmpty()) {
        m_pick->setText(m_empty.label);
        m_pick->setGlyph(m_empty.glyph, PickGlyphPx, m_onSurface);
    } else if (m_indices.size() == 1) {
        const Option &option = m_options.at(m_indices.first());
        m_pick->setText(option.label);
        m_pick->setGlyph(option.glyph, PickGlyphPx, m_onSurface);
    } else {
        m_pick->setText(Tr::t(QStringLiteral("spotset.n_types")).arg(m_indices.size()));
        m_pick->setGlyph(MultiGlyph, PickGlyphPx, m_onSurface);
    }
    m_pick->setGlyphLeftInset(PickGlyphInset);
}

void SpotlightSettingsDialog::showPickMenu()
{
    AutoQuitBlocker guard;
    const ColorTokens tokens = Theme::colors();
    QMenu menu(this);
    ActionsMenu::style(menu, tokens);
    // Clicks change this copy. The check marks read it through the captured reference, so a row
    // shows its new state without being told.
    QVector<int> working = m_indices;

    QAction *emptyRow = ActionsMenu::addCheckRow(
        menu, [&working] { return working.isEmpty(); }, m_empty.glyph, m_empty.label, tokens);
    QList<QAction *> rows;
    for (int i = 0; i < m_options.size(); ++i) {
        rows.append(ActionsMenu::addCheckRow(
            menu, [&working, i] { return working.contains(i); }, m_options.at(i).glyph,
            m_options.at(i).label, tokens));
    }
    QAction *done = ActionsMenu::addDone(menu, tokens, true);

    auto *filter = new ActionsMenu::ToggleFilter(&menu, [&](QAction *row) {
        if (row == emptyRow) {
            // The empty option is the absence of all others, so choosing it clears the set.
            // Unticking the last scope leads to the same state and ticks this row.
            working.clear();
            return;
        }
        const int index = rows.indexOf(row);
        if (index < 0)
            return;
        if (working.contains(index)) {
            working.removeAll(index);
        } else {
            working.append(index);
            // Keeps the indices ascending however they were clicked: 2 added to 0, 4 gives 0, 2,
            // 4, and a second click on it gives 0, 4 again.
            std::sort(working.begin(), working.end());
        }
    });
    filter->watch(emptyRow);
    for (QAction *row : std::as_const(rows))
        filter->watch(row);

    const QPoint at = ActionsMenu::anchorBelow(m_pick, menu);
    // Any other way out, such as Escape, where exec() returns null, throws the working copy away.
    if (menu.exec(at) == done) {
        m_indices = working;
        applyPick();
    }
    m_pick->setFocus(Qt::OtherFocusReason);
}

void SpotlightSettingsDialog::showLangMenu()
{
    AutoQuitBlocker guard;
    const ColorTokens tokens = Theme::colors();
    QMenu menu(this);
    ActionsMenu::style(menu, tokens);
    QList<QAction *> rows;
    const QList<Lang> languages = Tr::all();
    for (Lang lang : languages)
        rows.append(ActionsMenu::addPlainRow(menu, Tr::nameFor(lang), tokens));
    ActionsMenu::addCancel(menu, tokens, false);

    const QPoint at = ActionsMenu::anchorBelow(m_langBtn, menu);
    // rows and languages run in parallel. Cancel and a dismissed menu are not in rows, so they
    // give -1 and keep the language.
    const int chosen = rows.indexOf(menu.exec(at));
    if (chosen >= 0) {
        m_lang = languages.at(chosen);
        // Just this button changes now; Tr::setLanguage() waits for applyGlobals(), so the
        // dialog's other texts stay in the current language.
        m_langBtn->setText(Tr::nameFor(m_lang));
    }
    m_langBtn->setFocus(Qt::OtherFocusReason);
}

void SpotlightSettingsDialog::showColorPicker()
{
    AutoQuitBlocker guard;
    CustomColorPickerDialog picker(this, m_seed);
    if (picker.exec() != QDialog::Accepted)
        return;
    const QString hex = picker.getHex();
    // A rejected value leaves both m_seed and the swatch untouched.
    if (!QColor::isValidColorName(hex)) {
        CustomMessageBox::information(this, Tr::t(QStringLiteral("settings.app.err_color")),
            QStringLiteral("Please enter a valid Hex code (e.g. #FF0000)."));
        return;
    }
    m_seed = hex;
    m_swatch->setColor(QColor(m_seed));
}

void SpotlightSettingsDialog::applyGlobals()
{
    // Each setting is saved only if it differs from the global, so accepting an unchanged dialog
    // keeps the flag false and spares the caller a restyle.
    if (m_theme != Theme::forceTheme) {
        Theme::saveForceTheme(m_theme);
        m_appearanceChanged = true;
    }
    // Letter case does not count: #ff0000 and #FF0000 are the same colour.
    if (m_seed.compare(Theme::seedColorHex, Qt::CaseInsensitive) != 0) {
        Theme::saveSeedColor(m_seed);
        m_appearanceChanged = true;
    }
    if (m_lang != Tr::currentLang) {
        Tr::setLanguage(m_lang);
        m_appearanceChanged = true;
    }
}

void SpotlightSettingsDialog::accept()
{
    // The globals are written before the base call ends exec(), so the caller already finds the
    // new theme and language when it restyles.
    applyGlobals();
    QDialog::accept();
}

void SpotlightSettingsDialog::keyPressEvent(QKeyEvent *event)
{
    // The shared back key goes first. What it does not take reaches QDialog, where Escape rejects
    // and Enter presses the default button.
    if (handleDialogBackKey(this, event))
        return;
    QDialog::keyPressEvent(event);
}
