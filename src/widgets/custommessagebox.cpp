/*
 * Shows a title, a text and a row of buttons, and turns the chosen button into a return value. The
 * constructor makes the standard buttons from a bit mask, and each ends the box with its own flag
 * as the result. customQuestion() starts from a box without buttons, adds one per label and
 * reports an index instead. Both kinds of button are listed in m_buttons, which the arrow and
 * Enter handling works on, so a button left out of it cannot be reached by the arrows.
 */
#include "widgets/custommessagebox.h"

#include "i18n/localization.h"
#include "theme/theme.h"
#include "widgets/dialogbackkey.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Info, and a value outside the enum, get the ordinary text colour.
QString titleColor(const ColorTokens &c, CustomMessageBox::Severity severity)
{
    switch (severity) {
    case CustomMessageBox::Warning:
        return c.warning;
    case CustomMessageBox::Critical:
        return c.errorColor;
    case CustomMessageBox::Info:
        break;
    }
    return c.onSurface;
}

// Titles and texts come from callers that quote user data (section names,
// paths, error output), so they are never read as markup.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

// `buttons` is a mask of StandardButton flags and `defaultButton` a single flag. Yes | No is 6,
// which shares a bit with Yes (2) and No (4) but not with Ok (1) or Cancel (8). A default that is
// not in the mask leaves the box without a default button.
CustomMessageBox::CustomMessageBox(QWidget *parent, const QString &title, const QString &text,
    int buttons, int defaultButton, Severity severity)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);

    const ColorTokens c = Theme::colors();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(OuterMargin, OuterMargin, OuterMargin, OuterMargin);

    QFrame *frame = Theme::createFramelessDialogBackground(this, c, ShadowAlpha, Padding);
    m_mainLayout = new QVBoxLayout(frame);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(Spacing);

    QLabel *titleLabel = plainLabel(title, frame);
    titleLabel->setObjectName(QStringLiteral("messageTitle"));
    titleLabel->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2; font-weight: bold; border: none;")
            .arg(titleColor(c, severity), FontTokens::SizeLg));
    m_mainLayout->addWidget(titleLabel);

    QLabel *textLabel = plainLabel(text, frame);
    textLabel->setObjectName(QStringLiteral("messageText"));
    textLabel->setStyleSheet(QStringLiteral("color: %1; font-size: %2; border: none;")
                                 .arg(c.onSurfaceVariant, FontTokens::SizeMd));
    textLabel->setWordWrap(true);
    m_mainLayout->addWidget(textLabel);

    m_btnLayout = new QHBoxLayout;
    m_btnLayout->setContentsMargins(0, ButtonRowTop, 0, 0);
    // The stretch comes first and pushes all later buttons to the right, including those
    // customQuestion() adds.
    m_btnLayout->addStretch();

    // The row follows the order of this table, not the values of the flags.
    static const struct
    {
        StandardButton flag;
        const char *key;
    } standard[] = {
        {Yes, "dialog.btn_yes"},
        {No, "dialog.btn_no"},
        {Ok, "dialog.btn_ok"},
        {Cancel, "dialog.btn_cancel"},
    };
    QPushButton *defaultPush = nullptr;
    for (const auto &s : standard) {
        if (!(buttons & s.flag))
            continue;
        auto *btn = new QPushButton(Tr::t(QString::fromLatin1(s.key)), frame);
        if (s.flag == defaultButton) {
            btn->setStyleSheet(Theme::primaryBtnStyle(c));
            btn->setDefault(true);
            defaultPush = btn;
        } else {
            btn->setStyleSheet(Theme::actionBtnStyle(
                c, s.flag == Cancel ? QStringLiteral("transparent") : QString()));
        }
        m_btnLayout->addWidget(btn);
        btn->installEventFilter(this);
        const int value = s.flag;
        // The flag becomes the result of exec(). Ok is 1, the same as QDialog::Accepted. The
        // Cancel button gives 8, while leaving with Escape gives 0.
        connect(btn, &QPushButton::clicked, this, [this, value] { done(value); });
        m_buttons.append(btn);
    }
    if (defaultPush)
        defaultPush->setFocus();

    m_mainLayout->addLayout(m_btnLayout);
    outer->addWidget(frame);
    frame->setMinimumWidth(MinWidth);
    // Keeps the dialog at the size its contents ask for, at least 350 + 2 * 10 = 370 wide.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

int CustomMessageBox::information(QWidget *parent, const QString &title, const QString &text)
{
    return showMessage(parent, title, text, Info);
}

int CustomMessageBox::warning(QWidget *parent, const QString &title, const QString &text)
{
    return showMessage(parent, title, text, Warning);
}

int CustomMessageBox::critical(QWidget *parent, const QString &title, const QString &text)
{
    return showMessage(parent, title, text, Critical);
}

int CustomMessageBox::showMessage(
    QWidget *parent, const QString &title, const QString &text, Severity severity)
{
    CustomMessageBox box(parent, title, text, Ok, Ok, severity);
    return box.exec();
}

int CustomMessageBox::customQuestion(QWidget *parent, const QString &title, const QString &text,
    const QStringList &btns, int defaultIdx, const QList<int> &destructiveIndices)
{
    // NoButton as mask and default leaves the row with nothing but its stretch.
    CustomMessageBox box(parent, title, text, NoButton, NoButton, Info);
    for (QPushButton *old : std::as_const(box.m_buttons))
        old->deleteLater();
    box.m_buttons.clear();

    const ColorTokens c = Theme::colors();
    // Kept apart from the result of exec(), where 0 means rejected and could not stand for the
    // button at index 0. It stays -1 unless a button is clicked.
    int choice = -1;
    QPushButton *defaultPush = nullptr;
    for (int i = 0; i < btns.size(); ++i) {
        auto *btn = new QPushButton(btns.at(i), &box);
        const bool isDefault = i == defaultIdx;
        // The destructive style wins over the default style, but such a button still gets the
        // focus and Enter. With defaultIdx 1 and destructive index 0, button 0 looks destructive
        // and button 1 primary.
        if (destructiveIndices.contains(i))
            btn->setStyleSheet(Theme::destructiveBtnStyle(c));
        else if (isDefault)
            btn->setStyleSheet(Theme::primaryBtnStyle(c));
        else
            btn->setStyleSheet(Theme::actionBtnStyle(c, QString()));
        if (isDefault) {
            btn->setDefault(true);
            defaultPush = btn;
        }
        box.m_btnLayout->addWidget(btn);
        btn->installEventFilter(&box);
        box.m_buttons.append(btn);
        // `i` is copied because the loop moves on; `box` and `choice` can be references because
        // exec() returns before they go out of scope.
        connect(btn, &QPushButton::clicked, &box, [&box, &choice, i] {
            choice = i;
            box.accept();
        });
    }
    // Enter without moving the focus must choose the default, never the
    // first button the focus chain would offer.
    if (defaultPush)
        defaultPush->setFocus();

    box.layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The buttons were added after the constructor laid out the box, so its size is worked out
    // again before it shows.
    box.adjustSize();
    box.exec();
    return choice;
}

QPushButton *CustomMessageBox::focusedButton() const
{
    for (QPushButton *btn : m_buttons) {
        if (btn->hasFocus())
            return btn;
    }
    return nullptr;
}

bool CustomMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    // A focused button would move along the focus chain itself; the arrows
    // follow the row's order instead.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The cast gives null for anything but a push button, and null is not in the list, so
        // other widgets keep their arrow keys.
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
            && m_buttons.contains(qobject_cast<QPushButton *>(watched))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CustomMessageBox::keyPressEvent(QKeyEvent *e)
{
    // Comes first, so Escape and Backspace leave the box whichever button has the focus;
    // customQuestion() then returns -1.
    if (handleDialogBackKey(this, e))
        return;

    const int key = e->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (m_buttons.isEmpty())
            return;
        QPushButton *focused = focusedButton();
        // Without a focused button, either arrow goes to the first one.
        if (!focused) {
            m_buttons.first()->setFocus(Qt::TabFocusReason);
            return;
        }
        const int n = m_buttons.size();
        const int i = m_buttons.indexOf(focused);
        // Wraps at both ends. With three buttons, Right from 2 gives 3 % 3 = 0 and Left from 0
        // gives (0 - 1 + 3) % 3 = 2; without adding n, Left would give -1.
        const int next = key == Qt::Key_Right ? (i + 1) % n : (i - 1 + n) % n;
        m_buttons.at(next)->setFocus(Qt::TabFocusReason);
        return;
    }
    // Enter clicks the focused button even if another is the default; with none focused, QDialog
    // handles the key.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (QPushButton *focused = focusedButton()) {
            focused->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}
