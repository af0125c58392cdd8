#include "views/settingsview.h"

#include "i18n/localization.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

SettingsView::SettingsView(LauncherModel *model, MainWindow *mainWindow, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_mainWindow(mainWindow)
{
}

SettingsView::~SettingsView() = default;

void SettingsView::setupUI()
{
    const ColorTokens colors = Theme::colors();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("settingsHeaderCard"));
    header->setFixedHeight(56);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 0, 12, 0);
    m_settingsBackBtn = new QPushButton(QString(QChar(0x2190)), header);
    m_settingsBackBtn->setFixedSize(32, 32);
    m_settingsBackBtn->setFocusPolicy(Qt::StrongFocus);
    m_settingsTitleLbl = new QLabel(header);
    m_settingsTitleLbl->setAlignment(Qt::AlignCenter);
    m_settingsTitleLbl->setStyleSheet(
        QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(colors.onSurface));
    headerLayout->addWidget(m_settingsBackBtn);
    headerLayout->addWidget(m_settingsTitleLbl, 1);
    headerLayout->addSpacing(32);
    layout->addWidget(header);

    auto *paper = new QFrame(this);
    paper->setObjectName(QStringLiteral("settingsPaperPanel"));
    paper->setStyleSheet(
        QStringLiteral("QFrame#settingsPaperPanel { background-color: %1; border: none; "
                       "border-radius: 16px; }")
            .arg(Theme::panelBg()));
    auto *paperLayout = new QHBoxLayout(paper);
    paperLayout->setContentsMargins(12, 12, 12, 12);
    paperLayout->setSpacing(16);
    m_settingsCatList = new QListWidget(paper);
    m_settingsCatList->setObjectName(QStringLiteral("settingsCatList"));
    m_settingsCatList->setFocusPolicy(Qt::StrongFocus);
    m_settingsCatList->setStyleSheet(
        QStringLiteral("QListWidget { background-color: transparent; color: %1; border: none; }")
            .arg(colors.onSurface));
    m_settingsDetailStack = new QStackedWidget(paper);
    const QList<QPair<const char *, uint>> categories
        = {{"settings.cat_display", 0xE40A}, {"settings.cat_app", 0xE429},
            {"settings.cat_template", 0xE98B}, {"settings.cat_about", 0xF09A}};
    for (const auto &[key, glyph] : categories) {
        auto *item = new QListWidgetItem(Tr::t(QLatin1String(key)), m_settingsCatList);
        item->setData(Qt::UserRole, glyph);
        m_settingsDetailStack->addWidget(new QWidget(m_settingsDetailStack));
    }
    m_settingsCatList->setCurrentRow(0);
    connect(m_settingsCatList, &QListWidget::currentRowChanged, m_settingsDetailStack,
        &QStackedWidget::setCurrentIndex);
    connect(
        m_settingsCatList, &QListWidget::currentRowChanged, this, &SettingsView::updateHeaderTitle);
    connect(
        m_settingsBackBtn, &QPushButton::clicked, this, [this] { Q_EMIT goToPageRequested(0); });
    updateHeaderTitle();
    paperLayout->addWidget(m_settingsCatList, 3);
    paperLayout->addWidget(m_settingsDetailStack, 7);
    layout->addWidget(paper, 1);
}

bool SettingsView::handleKeyPress(QObject *, QKeyEvent *)
{
    return false;
}

bool SettingsView::handleEvent(QObject *, QEvent *)
{
    return false;
}

bool SettingsView::focusCategoryPane()
{
    if (m_settingsCatList)
        m_settingsCatList->setFocus();
    return true;
}

void SettingsView::resetToTop()
{
    if (m_settingsCatList && m_settingsCatList->count() > 0) {
        m_settingsCatList->setCurrentRow(0);
        m_settingsCatList->item(0)->setSelected(true);
    }
    if (m_settingsDetailStack)
        m_settingsDetailStack->setCurrentIndex(0);
    updateHeaderTitle();
}

bool SettingsView::openCategoryByTitle(const QString &title)
{
    if (!m_settingsCatList || title.isEmpty())
        return false;
    for (int row = 0; row < m_settingsCatList->count(); ++row) {
        if (m_settingsCatList->item(row)->text() == title) {
            m_settingsCatList->setCurrentRow(row);
            m_settingsCatList->item(row)->setSelected(true);
            return true;
        }
    }
    return false;
}

void SettingsView::focusAfterRebuild(QWidget *widget)
{
    if (widget)
        widget->setFocus();
}

void SettingsView::updateHeaderTitle()
{
    if (m_settingsTitleLbl && m_settingsCatList)
        m_settingsTitleLbl->setText(Tr::t(QStringLiteral("settings.title")));
}
