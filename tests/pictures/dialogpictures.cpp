// Pictures of the icon picker, the section dialog, the colour picker, the
// flow layout and the line-numbered editor.

#include "pictures.h"

#include "widgets/addeditcategorydialog.h"
#include "widgets/customcolorpickerdialog.h"
#include "widgets/flowlayout.h"
#include "theme/iconhelper.h"
#include "widgets/iconpickerdialog.h"
#include "widgets/numberedplaintextedit.h"
#include "theme/theme.h"

#include <QPushButton>

namespace {

QImage iconPicker()
{
    // The dialog lives on the stack without a parent, so the picture must be grabbed before this
    // function returns.
    IconPickerDialog dialog(nullptr, IconHelper::glyphToken(0xE86F));
    return Pictures::grabWidget(&dialog);
}

QImage sectionDialog()
{
    AddEditCategoryDialog dialog(nullptr, QString(), QStringLiteral("Games"), 0xEA28);
    return Pictures::grabWidget(&dialog);
}

QImage colourPicker()
{
    CustomColorPickerDialog dialog(nullptr, QStringLiteral("#0284c7"));
    return Pictures::grabWidget(&dialog);
}

QImage flowLayout()
{
    const ColorTokens c = Theme::colors();
    QWidget host;
    host.setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(c.surface));
    // The layout and the chips are children of host, which destroys them when the function ends;
    // nothing here needs a delete.
    auto *flow = new FlowLayout(&host, 8, 8);
    flow->setContentsMargins(8, 8, 8, 8);
    const QStringList labels = {QStringLiteral("Apps"), QStringLiteral("Files"),
        QStringLiteral("Launcher"), QStringLiteral("Web"), QStringLiteral("Calculator"),
        QStringLiteral("Snippets"), QStringLiteral("Bulk")};
    for (const QString &label : labels) {
        auto *chip = new QPushButton(label, &host);
        chip->setStyleSheet(Theme::actionBtnStyle(c));
        flow->addWidget(chip);
    }
    // The height can be asked for only once all the chips are in, because it depends on how they
    // wrap. At 260 wide, the side margins of 8 leave 244 for a row.
    host.setFixedSize(260, flow->heightForWidth(260));
    return Pictures::grabWidget(&host);
}

QImage numberedEditor()
{
    const ColorTokens c = Theme::colors();
    QWidget host;
    // The #host selector keeps this background off the editor inside. It matches by object name,
    // so it has no effect without the setObjectName call that follows.
    host.setStyleSheet(QStringLiteral("QWidget#host { background: %1; }").arg(c.surface));
    host.setObjectName(QStringLiteral("host"));
    auto *editor = new NumberedPlainTextEdit(&host);
    editor->setStyleSheet(Theme::fieldInputStyle(c));
    QStringList lines;
    // Twelve lines take the numbering from one digit to two. Joining them adds no line break at
    // the end, so there is no empty thirteenth line.
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("https://example.org/page/%1").arg(i);
    editor->setPlainText(lines.join(QLatin1Char('\n')));
    editor->setGeometry(8, 8, 320, 220);
    // Leaves an 8 pixel border on every side of the editor: 8 + 320 + 8 = 336 and 8 + 220 + 8 =
    // 236.
    host.setFixedSize(336, 236);
    return Pictures::grabWidget(&host);
}

// These objects are built during static initialisation, before there is a QApplication. So they
// only hand over a name and a function; calling the function here would create widgets too early.
const Pictures::Registration kIconPicker(QStringLiteral("icon-picker"), iconPicker);
const Pictures::Registration kSectionDialog(QStringLiteral("section-dialog"), sectionDialog);
const Pictures::Registration kColourPicker(QStringLiteral("colour-picker"), colourPicker);
const Pictures::Registration kFlowLayout(QStringLiteral("flow-layout"), flowLayout);
const Pictures::Registration kNumberedEditor(QStringLiteral("numbered-editor"), numberedEditor);

} // namespace
