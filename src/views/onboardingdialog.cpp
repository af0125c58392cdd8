/*
 * Builds a frameless dialog whose pages sit in one QStackedWidget, with a row of dots and two
 * navigation buttons below them. showSlide() changes the page: it records the index, switches the
 * stack, whose currentChanged signal drives updateNavigation(), and recolours the dots. Picking a
 * language sets it through Tr, rewrites the labels of the other slides and moves on. Finishing,
 * rejecting and closing all set m_tourRequested and store the completed flag through SettingsFile.
 */
#include "views/onboardingdialog.h"

#include "platform/settingsfile.h"
#include "theme/theme.h"
#include "widgets/dialogbackkey.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr char kCompletedKey[] = "Onboarding/Completed";

// Narrower side padding, so "Bahasa Indonesia" fits a shared row.
const QString LangButtonPadding = QStringLiteral("QPushButton { padding: 8px 6px; }");

// Japanese is an interface language but not offered on the first slide.
constexpr OnboardingDialog::LangChoice kLangChoices[]
    = {{Lang::En, "English"}, {Lang::Id, "Bahasa Indonesia"}, {Lang::Es, "Espa\u00f1ol"}};

QString lookup(const char *key)
{
    return Tr::t(QLatin1String(key));
}

// A slide text with markup is shown as rich text, where a plain line break
// would collapse into a blank.
QString slideText(const char *key)
{
    QString text = lookup(key);
    // QLabel's default automatic format uses this same test, so a text gets break tags just when
    // the label will render it as markup; plain text keeps its line breaks.
    if (Qt::mightBeRichText(text))
        text.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return text;
}

} // namespace

// m_startLang is taken before a slide can change the language, because languageChanged() compares
// against it.
OnboardingDialog::OnboardingDialog(QWidget *parent)
    : QDialog(parent)
    , m_startLang(Tr::currentLang)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(DialogWidth, DialogHeight);
    const ColorTokens c = Theme::colors();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    QFrame *background = Theme::createFramelessDialogBackground(this, c, 60, 24);
    outer->addWidget(background);
    auto *layout = new QVBoxLayout(background);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    // The stack takes ownership of each page. Adding the first one already emits currentChanged,
    // when the buttons and dots do not exist yet, so updateNavigation() is connected only further
    // down.
    m_stack = new QStackedWidget(background);
    m_stack->addWidget(createSlide0());
    m_stack->addWidget(createSlide1());
    m_stack->addWidget(
        createSlide(m_title2, m_desc2, "onboarding.slide2.title", "onboarding.slide2.desc"));
    m_stack->addWidget(
        createSlide(m_title3, m_desc3, "onboarding.slide3.title", "onboarding.slide3.desc"));
    m_stack->addWidget(
        createSlide(m_title4, m_desc4, "onboarding.slide4.title", "onboarding.slide4.desc"));
    layout->addWidget(m_stack, 1);

    auto *nav = new QHBoxLayout;
    nav->setContentsMargins(0, 8, 0, 0);
    nav->addStretch();
    // One dot for each page, so SlideCount must equal the number of addWidget() calls above:
    // nextSlide() finishes by m_stack->count(), while the button text changes at SlideCount - 1.
    for (int i = 0; i < SlideCount; ++i) {
        auto *dot = new QFrame(background);
        dot->setFixedSize(DotSize, DotSize);
        nav->addWidget(dot);
        m_dots.append(dot);
    }
    nav->addStretch();
    m_prevBtn = new QPushButton(lookup("onboarding.btn_prev"), background);
    m_prevBtn->setObjectName(QStringLiteral("onboardingPrevBtn"));
    m_prevBtn->setStyleSheet(Theme::actionBtnStyle(c, QString()));
    m_prevBtn->setFocusPolicy(Qt::NoFocus);
    m_nextBtn = new QPushButton(lookup("onboarding.btn_next"), background);
    m_nextBtn->setObjectName(QStringLiteral("onboardingNextBtn"));
    m_nextBtn->setStyleSheet(Theme::primaryBtnStyle(c));
    m_nextBtn->setFocusPolicy(Qt::NoFocus);
    // Return must reach this dialog's key handling, not a default button.
    m_prevBtn->setAutoDefault(false);
    m_nextBtn->setAutoDefault(false);
    nav->addWidget(m_prevBtn);
    nav->addWidget(m_nextBtn);
    layout->addLayout(nav);
    connect(m_prevBtn, &QPushButton::clicked, this, &OnboardingDialog::prevSlide);
    connect(m_nextBtn, &QPushButton::clicked, this, &OnboardingDialog::nextSlide);
    updateDots();

    connect(m_stack, &QStackedWidget::currentChanged, this, &OnboardingDialog::updateNavigation);
    // The stack already shows page 0 and does not signal it again, so the language slide's state,
    // without buttons or dots, is set by hand.
    m_prevBtn->hide();
    m_nextBtn->hide();
    for (QFrame *dot : std::as_const(m_dots))
        dot->hide();
}

OnboardingDialog::~OnboardingDialog() = default;

bool OnboardingDialog::hasSeenOnboarding()
{
    SettingsFile settings(Theme::settingsFilePath());
    // A missing key reads as false, so a new settings file counts as a first run.
    return settings.value(QLatin1String(kCompletedKey), false).toBool();
}

void OnboardingDialog::markCompleted()
{
    SettingsFile settings(Theme::settingsFilePath());
    settings.setValue(QLatin1String(kCompletedKey), true);
    settings.sync();
}

QWidget *OnboardingDialog::createSlide0()
{
    const ColorTokens c = Theme::colors();
    auto *slide = new QWidget;
    auto *layout = new QVBoxLayout(slide);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    // One heading in all three offered languages: no language is chosen yet.
    auto *heading = new QLabel(
        QStringLiteral("Choose your language / Pilih bahasa / Elige tu idioma"), slide);
    heading->setStyleSheet(
        QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(c.onSurface));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addSpacing(16);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    for (const LangChoice &choice : kLangChoices) {
        auto *button = new QPushButton(QString::fromUtf8(choice.label), slide);
        button->setObjectName(QStringLiteral("onboardingLang_%1").arg(Tr::codeFor(choice.lang)));
        // Three full-width buttons do not fit the dialog's body: they share
        // the row, up to their full width.
        button->setFixedHeight(LangButtonHeight);
        // The body is 500 - 2*10 - 2*20 = 440 px wide, while three full buttons would need 3*145 +
        // 2*12 = 459. The Ignored policy drops the text's size hint and the equal stretch of 1
        // splits what is left: (440 - 24) / 3, about 138 px each.
        button->setMaximumWidth(LangButtonWidth);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const Lang lang = choice.lang;
        connect(button, &QPushButton::clicked, this, [this, lang] {
            // The order matters: styling and translation both read the current language, so it is
            // set first, and nextSlide() comes last so that the next page appears already
            // translated.
            Tr::setLanguage(lang);
            styleLanguageButtons();
            retranslateSlides();
            nextSlide();
        });
        row->addWidget(button, 1);
        m_langButtons.append(button);
    }
    layout->addLayout(row);
    layout->addStretch();
    styleLanguageButtons();
    return slide;
}

void OnboardingDialog::styleLanguageButtons()
{
    const ColorTokens c = Theme::colors();
    for (int i = 0; i < m_langButtons.size(); ++i) {
        // m_langButtons was filled in kLangChoices order, so one index serves both. If the current
        // language is not among the choices, such as Japanese, no button is highlighted.
        const bool current = kLangChoices[i].lang == Tr::currentLang;
        m_langButtons.at(i)->setStyleSheet(
            (current ? Theme::primaryBtnStyle(c) : Theme::actionBtnStyle(c, QString()))
            + LangButtonPadding);
    }
}

QWidget *OnboardingDialog::createSlide1()
{
    const ColorTokens c = Theme::colors();
    auto *slide = new QWidget;
    auto *layout = new QVBoxLayout(slide);
    layout->addStretch();
    m_title1 = new QLabel(lookup("onboarding.slide1.title"), slide);
    m_title1->setStyleSheet(
        QStringLiteral("color: %1; font-size: 24px; font-weight: bold;").arg(c.onSurface));
    m_title1->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title1);
    m_desc1 = new QLabel(slideText("onboarding.slide1.desc"), slide);
    m_desc1->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; text-align: center;").arg(c.onSurfaceVariant));
    m_desc1->setAlignment(Qt::AlignCenter);
    m_desc1->setWordWrap(true);
    layout->addWidget(m_desc1);
    layout->addStretch();
    return slide;
}

// The label pointers are passed by reference so the new labels land in the members that
// retranslateSlides() updates later. The slide owns its labels.
QWidget *OnboardingDialog::createSlide(
    QLabel *&title, QLabel *&desc, const char *titleKey, const char *descKey)
{
    const ColorTokens c = Theme::colors();
    auto *slide = new QWidget;
    auto *layout = new QVBoxLayout(slide);
    layout->addStretch();
    title = new QLabel(lookup(titleKey), slide);
    title->setStyleSheet(Theme::dialogTitleStyle(c));
    layout->addWidget(title);
    desc = new QLabel(slideText(descKey), slide);
    desc->setStyleSheet(
        QStringLiteral("color: %1; font-size: 14px; line-height: 1.5;").arg(c.onSurfaceVariant));
    desc->setWordWrap(true);
    desc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(desc);
    layout->addStretch();
    return slide;
}

// Slide 0 shows no controls, slide 1 the dots and the next button, and slides 2 to 4 the previous
// button too, since prevSlide() does not return to slide 0. The last slide renames the next
// button; going back to slide 3 restores its usual text.
void OnboardingDialog::updateNavigation(int index)
{
    m_prevBtn->setVisible(index >= 2);
    m_nextBtn->setVisible(index >= 1);
    for (QFrame *dot : std::as_const(m_dots))
        dot->setVisible(index >= 1);
    if (index == SlideCount - 1)
        m_nextBtn->setText(lookup("onboarding.btn_start_tour"));
    else if (index >= 1)
        m_nextBtn->setText(lookup("onboarding.btn_next"));
}

void OnboardingDialog::updateDots()
{
    const ColorTokens c = Theme::colors();
    // Dot i stands for slide i, the language slide included, so slide 1 lights the second dot. The
    // 4 px radius is half of DotSize, which makes the dots round.
    for (int i = 0; i < m_dots.size(); ++i) {
        m_dots.at(i)->setStyleSheet(
            QStringLiteral("QFrame { background-color: %1; border-radius: 4px; }")
                .arg(i == m_currentSlide ? c.primary : c.outline));
    }
}

void OnboardingDialog::showSlide(int index)
{
    // Stored first because updateDots() reads it; updateNavigation() runs inside setCurrentIndex()
    // and gets its index from the signal.
    m_currentSlide = index;
    m_stack->setCurrentIndex(index);
    updateDots();
}

void OnboardingDialog::nextSlide()
{
    if (m_currentSlide < m_stack->count() - 1) {
        showSlide(m_currentSlide + 1);
        return;
    }
    // Reached from the last slide, index 4. The flag and the setting come before accept(), so a
    // caller waiting on the dialog finds both in place.
    m_tourRequested = true;
    markCompleted();
    accept();
}

void OnboardingDialog::prevSlide()
{
    // The language slide is not offered again.
    if (m_currentSlide > 1)
        showSlide(m_currentSlide - 1);
}

void OnboardingDialog::retranslateSlides()
{
    m_title1->setText(lookup("onboarding.slide1.title"));
    m_desc1->setText(slideText("onboarding.slide1.desc"));
    m_title2->setText(lookup("onboarding.slide2.title"));
    m_desc2->setText(slideText("onboarding.slide2.desc"));
    m_title3->setText(lookup("onboarding.slide3.title"));
    m_desc3->setText(slideText("onboarding.slide3.desc"));
    m_title4->setText(lookup("onboarding.slide4.title"));
    m_desc4->setText(slideText("onboarding.slide4.desc"));
    m_prevBtn->setText(lookup("onboarding.btn_prev"));
    m_nextBtn->setText(lookup(
        m_currentSlide == SlideCount - 1 ? "onboarding.btn_start_tour" : "onboarding.btn_next"));
}

void OnboardingDialog::keyPressEvent(QKeyEvent *event)
{
    // Right and Return must not skip the language choice, so on this slide a key that the back-key
    // helper does not take is ignored. QDialog's handler is not reached either, so it cannot press
    // a default button.
    if (m_currentSlide == 0) {
        if (!handleDialogBackKey(this, event))
            event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        nextSlide();
        return;
    case Qt::Key_Left:
        prevSlide();
        return;
    default:
        break;
    }
    if (handleDialogBackKey(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// QDialog's own handler may go on to call reject(), which repeats both steps with the same result.
void OnboardingDialog::closeEvent(QCloseEvent *event)
{
    m_tourRequested = true;
    markCompleted();
    QDialog::closeEvent(event);
}

void OnboardingDialog::reject()
{
    m_tourRequested = true;
    markCompleted();
    QDialog::reject();
}
