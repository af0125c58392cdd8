/*
 * Lets the user pick a colour through three linked controls. A move of the slider or the field
 * runs pushToHex(), which rewrites the hex text; typing runs onHexChanged(), which moves the
 * slider and the field through syncPickerTo(). m_syncing marks an update in progress so that one
 * direction does not set off the other. The result reaches selectedHex only in save(), so a
 * cancelled dialog still reports its starting colour.
 */
#include "widgets/customcolorpickerdialog.h"

#include "widgets/dialogbackkey.h"
#include "widgets/hueslider.h"
#include "i18n/localization.h"
#include "widgets/svfield.h"
#include "theme/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// %1 is the fill and %2 the outline. The radius of 14 is half of SwatchSize, which makes the
// swatch a circle; change both together.
const QString SwatchRule
    = QStringLiteral("QFrame { background-color: %1; border-radius: 14px; border: 1px solid %2; }");
}

CustomColorPickerDialog::CustomColorPickerDialog(QWidget *parent, const QString &initialHex)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // An empty or unreadable start value is replaced by the seed colour, so the controls begin
    // with a usable colour.
    selectedHex = QColor::isValidColorName(initialHex) ? initialHex : Theme::seedColorHex;

    const ColorTokens c = Theme::colors();
    m_outline = c.outline;
    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setContentsMargins(10, 10, 10, 10);
    QFrame *bgFrame = Theme::createFramelessDialogBackground(this, c, 60, 24);
    outerLayout->addWidget(bgFrame);
    auto *mainLayout = new QVBoxLayout(bgFrame);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(12);

    auto *title = new QLabel(Tr::t(QStringLiteral("settings.app.accent_title")), bgFrame);
    title->setStyleSheet(Theme::dialogTitleStyle(c));
    mainLayout->addWidget(title, 0);
    m_svField = new SvField(bgFrame);
    mainLayout->addWidget(m_svField, 0);
    m_hueSlider = new HueSlider(bgFrame);
    mainLayout->addWidget(m_hueSlider, 0);
    auto *hexLabel = new QLabel(QStringLiteral("Custom Hex Code:"), bgFrame);
    hexLabel->setStyleSheet(Theme::fieldLabelStyle(c));
    mainLayout->addWidget(hexLabel, 0);

    auto *inputLayout = new QHBoxLayout;
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(8);
    m_colorPreview = new QFrame(bgFrame);
    m_colorPreview->setFixedSize(SwatchSize, SwatchSize);
    m_colorPreview->setStyleSheet(SwatchRule.arg(selectedHex, m_outline));
    inputLayout->addWidget(m_colorPreview, 0, Qt::AlignVCenter);
    hexInput = new QLineEdit(selectedHex, bgFrame);
    hexInput->setStyleSheet(Theme::fieldInputStyle(c));
    inputLayout->addWidget(hexInput, 1);
    mainLayout->addLayout(inputLayout, 0);

    connect(hexInput, &QLineEdit::textChanged, this, &CustomColorPickerDialog::onHexChanged);
    connect(m_svField, &SvField::svChanged, this, &CustomColorPickerDialog::pushToHex);
    // The field needs the new hue itself, while pushToHex() takes the hue from the slider.
    connect(m_hueSlider, &HueSlider::hueChanged, this, [this](int h) {
        m_svField->setHue(h);
        pushToHex();
    });
    syncPickerTo(QColor(selectedHex));

    auto *btnLayout = new QHBoxLayout;
    btnLayout->setContentsMargins(0, 12, 0, 0);
    btnLayout->addStretch();
    auto *cancelBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_cancel")), bgFrame);
    cancelBtn->setStyleSheet(Theme::actionBtnStyle(c, QStringLiteral("transparent")));
    auto *saveBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_save")), bgFrame);
    saveBtn->setStyleSheet(Theme::primaryBtnStyle(c));
    for (QPushButton *btn : {cancelBtn, saveBtn}) {
        btn->setCursor(Qt::PointingHandCursor);
        btn->setFixedHeight(ButtonHeight);
        // Push buttons in a dialog are auto-default, so Enter could also click Cancel. With that
        // off, Enter in the hex field acts through returnPressed alone, which clicks Save.
        btn->setAutoDefault(false);
        btnLayout->addWidget(btn, 0);
    }
    mainLayout->addLayout(btnLayout);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveBtn, &QPushButton::clicked, this, &CustomColorPickerDialog::save);
    connect(hexInput, &QLineEdit::returnPressed, saveBtn, &QPushButton::click);

    outerLayout->setSizeConstraint(QLayout::SetFixedSize);
    setFixedWidth(DialogWidth);

    // Runs inside the caller's exec(), once the dialog is up.
    QTimer::singleShot(0, this, [this] {
        hexInput->setFocus(Qt::OtherFocusReason);
        hexInput->selectAll();
    });
}

CustomColorPickerDialog::~CustomColorPickerDialog() = default;

void CustomColorPickerDialog::onHexChanged(const QString &text)
{
    // Comes before the m_syncing check so that the swatch also follows changes made with the
    // slider or the field.
    updatePreview(text);
    if (m_syncing)
        return;
    const QColor c(text.trimmed());
    // Half-typed text leaves the slider and the field where they are.
    if (!c.isValid())
        return;
    m_syncing = true;
    syncPickerTo(c);
    m_syncing = false;
}

void CustomColorPickerDialog::updatePreview(const QString &text)
{
    const QColor c(text);
    // Text that is no colour clears the fill but keeps the outline: "#12" shows transparent,
    // "#123" shows #112233.
    m_colorPreview->setStyleSheet(
        SwatchRule.arg(c.isValid() ? c.name() : QStringLiteral("transparent"), m_outline));
}

void CustomColorPickerDialog::pushToHex()
{
    if (m_syncing)
        return;
    // setText() calls onHexChanged() at once, and the flag stops it from moving the controls back.
    // At value 0 the text is #000000, which reads back as saturation 0, so without the flag the
    // chosen saturation would be lost.
    m_syncing = true;
    const QColor c = QColor::fromHsv(m_hueSlider->hue(), m_svField->sat(), m_svField->val(), 255);
    hexInput->setText(c.name().toUpper());
    m_syncing = false;
}

void CustomColorPickerDialog::syncPickerTo(const QColor &col)
{
    if (!col.isValid() || !m_svField || !m_hueSlider)
        return;
    // Pure red gives hue 0, saturation 255 and value 255; #808080 gives hue -1, saturation 0 and
    // value 128.
    int hue = col.hsvHue();
    // Greys have no hue; keep the slider where it is.
    if (hue < 0)
        hue = m_hueSlider->hue();
    m_hueSlider->setHue(hue);
    m_svField->setHue(hue);
    m_svField->setSv(col.hsvSaturation(), col.value());
}

void CustomColorPickerDialog::save()
{
    // Stored before accept(), so code reacting to the acceptance already reads the new text from
    // getHex().
    selectedHex = hexInput->text().trimmed();
    accept();
}

void CustomColorPickerDialog::keyPressEvent(QKeyEvent *event)
{
    // Backspace gets here only when the focused widget did not use it; the hex field keeps it for
    // editing.
    if (!handleDialogBackKey(this, event))
        QDialog::keyPressEvent(event);
}
