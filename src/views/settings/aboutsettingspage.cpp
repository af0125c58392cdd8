/*
 * Builds the page once, in its constructor, from the theme colours, translated texts and build
 * addresses read at that moment. The static helpers make the info line, the buttons and the cards
 * that hold them; the constructor adds these to the root layout and connects the clicks. Starting
 * the tour is only signalled to the outside, while opening the store page and copying the address
 * are done here. The copy briefly changes the feedback button's text, and a timer puts the address
 * back.
 */
#include "views/settings/aboutsettingspage.h"

#include "core/hotkeymanager.h"
#include "i18n/localization.h"
#include "theme/theme.h"
#include "views/settings/settingscardfilter.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kProductName = QStringLiteral("Ulvana");
const QString kVersion = QStringLiteral("0.91");

} // namespace

AboutSettingsPage::AboutSettingsPage(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(model);
    const ColorTokens c = Theme::colors();
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(16);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(24, 0, 12, 0);
    header->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    auto *name = new QLabel(kProductName, this);
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: bold; "
                                       "background: transparent; border: none;")
                            .arg(c.onSurface));
    auto *version = new QLabel(QStringLiteral("v") + kVersion + QStringLiteral("  \u00B7  ")
            + Tr::t(QStringLiteral("about.prerelease")),
        this);
    version->setStyleSheet(QStringLiteral("color: %1; font-size: %2; background: transparent; "
                                          "border: none;")
                               .arg(c.onSurfaceVariant, FontTokens::SizeSm));
    nameRow->addWidget(name, 0, Qt::AlignBottom);
    nameRow->addWidget(version, 0, Qt::AlignBottom);
    nameRow->addStretch();
    header->addLayout(nameRow);
    auto *tagline = new QLabel(Tr::t(QStringLiteral("about.tagline")), this);
    tagline->setWordWrap(true);
    tagline->setStyleSheet(QStringLiteral("color: %1; font-size: %2; background: transparent; "
                                          "border: none;")
                               .arg(c.onSurfaceVariant, FontTokens::SizeMd));
    header->addWidget(tagline);
    root->addLayout(header);

    // The hotkey text is filled in here and the label is not kept, so a combination changed later
    // shows only on a newly built page.
    root->addWidget(makeInfoLine(
        Tr::t(QStringLiteral("about.hotkey_label")).arg(HotkeyManager::mainWindowSlot.combo), c));

    // Created without a parent: makeButtonRow puts it in the card's layout, which reparents it to
    // the card, and the root layout does the same for the card. The page therefore ends up owning
    // both.
    m_tourBtn = new QPushButton(Tr::t(QStringLiteral("about.btn_start_tour")));
    m_tourBtn->setObjectName(QStringLiteral("startTourBtn"));
    m_tourBtn->setFixedHeight(36);
    m_tourBtn->setCursor(Qt::PointingHandCursor);
    m_tourBtn->setFocusPolicy(Qt::StrongFocus);
    m_tourBtn->setStyleSheet(Theme::primaryBtnStyle(c));
    connect(m_tourBtn, &QPushButton::clicked, this, &AboutSettingsPage::startTourRequested);
    root->addWidget(makeButtonRow(Tr::t(QStringLiteral("about.tour_title")), m_tourBtn, c));

    // A build that names no store page or feedback address offers neither.
    if (!storePageUrl().isEmpty()) {
        m_storeBtn = makeSecondaryBtn(
            Tr::t(QStringLiteral("about.btn_store")), QStringLiteral("aboutStoreBtn"), c);
        connect(m_storeBtn, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(storePageUrl())); });
        root->addWidget(makeButtonRow(Tr::t(QStringLiteral("about.store_title")), m_storeBtn, c));
    }

    if (!feedbackEmail().isEmpty()) {
        m_feedbackBtn = makeSecondaryBtn(feedbackEmail(), QStringLiteral("aboutMailBtn"), c);
        // Holds the button at the width the address needs, so it does not shrink when a shorter
        // confirmation replaces the text for a moment.
        m_feedbackBtn->setMinimumWidth(m_feedbackBtn->sizeHint().width());
        connect(m_feedbackBtn, &QPushButton::clicked, this, &AboutSettingsPage::copyFeedbackEmail);
        root->addWidget(
            makeButtonRow(Tr::t(QStringLiteral("about.feedback_title")), m_feedbackBtn, c));
    }

    root->addStretch();
}

QLabel *AboutSettingsPage::makeInfoLine(const QString &text, const ColorTokens &c)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    // The two colour and size strings go in one arg() call and the number in a second, which fills
    // the remaining %3. The 24 pixels of RowIndent equal the left margin of the cards, so the text
    // lines up with their titles.
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2; background: transparent; "
                                        "border: none; padding-left: %3px;")
                             .arg(c.onSurfaceVariant, FontTokens::SizeSm)
                             .arg(RowIndent));
    return label;
}

QPushButton *AboutSettingsPage::makeSecondaryBtn(
    const QString &text, const QString &objectName, const ColorTokens &c)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setFixedHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(Theme::pillSecondaryStyle(c));
    return button;
}

QFrame *AboutSettingsPage::makeButtonRow(
    const QString &title, QWidget *control, const ColorTokens &c)
{
    auto *card = new QFrame;
    // The card can take keyboard focus itself, next to its control. A plain frame has no text of
    // its own, so the title is set as its accessible name.
    card->setFocusPolicy(Qt::StrongFocus);
    card->setAccessibleName(title);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(24, 12, 16, 12);
    layout->setSpacing(12);
    auto *label = new QLabel(title, card);
    label->setObjectName(QStringLiteral("titleStatic"));
    label->setStyleSheet(QStringLiteral("QLabel#titleStatic { background-color: transparent; "
                                        "color: %1; font-size: 14px; font-weight: bold; "
                                        "border: none; }")
                             .arg(c.onSurface));
    // The label takes all spare width through its stretch of 1, which keeps the control at the
    // right edge.
    layout->addWidget(label, 1, Qt::AlignLeft);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    new SettingsCardFilter(card, control, card);
    return card;
}

void AboutSettingsPage::copyFeedbackEmail()
{
    // The clipboard is filled before the button is checked, so the copy does not depend on the
    // button being there to confirm it.
    QGuiApplication::clipboard()->setText(feedbackEmail());
    if (!m_feedbackBtn)
        return;
    m_feedbackBtn->setText(Tr::t(QStringLiteral("about.copied")));
    // One timer of the page's own: a second click keeps the word up for its full
    // time, and a page rebuilt meanwhile takes the timer with it.
    if (!m_copiedTimer) {
        m_copiedTimer = new QTimer(this);
        m_copiedTimer->setSingleShot(true);
        // A coarse timer, the default, may be off by about 5 percent, which is 80 ms of these
        // 1600.
        m_copiedTimer->setTimerType(Qt::PreciseTimer);
        m_copiedTimer->setInterval(CopiedMs);
        // With the page as context object the connection ends when the page is destroyed; the
        // check inside covers a button destroyed before the page.
        connect(m_copiedTimer, &QTimer::timeout, this, [this] {
            if (m_feedbackBtn)
                m_feedbackBtn->setText(feedbackEmail());
        });
    }
    // Starting a running timer restarts it: a second click 1000 ms after the first keeps the
    // confirmation up until 2600 ms.
    m_copiedTimer->start();
}
