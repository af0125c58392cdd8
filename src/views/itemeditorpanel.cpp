/*
 * Builds a form for one launcher item (name, icon, type, section and value) and writes the result
 * either to the model or to a signal. openEditor works on an item held in a model section, or a
 * new one, while openForElement edits a detached copy; both fill the widgets through fillFormFrom.
 * Type, section and icon live in members beside the widgets, so setEditorType, setSectionPick and
 * syncEditorIconBtn keep the two in step. saveItemEditor reads this state back, validates it and
 * reports through elementReady or closeRequested. An event filter on the controls handles Escape,
 * Enter and arrow-key movement between rows.
 */
#include "views/itemeditorpanel.h"

#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/iconhelper.h"
#include "theme/theme.h"
#include "views/settings/focusreturn.h"
#include "widgets/actionsmenu.h"
#include "widgets/autoquitblocker.h"
#include "widgets/custommessagebox.h"
#include "widgets/filedialogs.h"
#include "widgets/glyphbutton.h"
#include "widgets/iconpickerdialog.h"
#include "widgets/iconpixmapcache.h"
#include "widgets/numberedplaintextedit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

const QString UrlType = QStringLiteral("URL");
const QString ApplicationType = QStringLiteral("Application");
// Second stored spelling of the application type. It is shown and handled like ApplicationType but
// is not in typeOptions, so the menu can't produce it; an item that has it keeps it on save unless
// the user picks a type.
const QString LegacyAppType = QStringLiteral("App");
const QString FileType = QStringLiteral("File");
const QString BulkType = QStringLiteral("Bulk");
const QString ValidationTitle = QStringLiteral("Validation Failed");

// Shown on the icon button when the item has neither a custom image nor a glyph token that
// resolves to text.
constexpr quint32 PlaceholderIconGlyph = 0xE43E;
constexpr int IconGlyphPx = 19;
constexpr int IconImagePx = 22;
constexpr int PillGlyphPx = 12;
// The pill style uses a corner radius of 18px, half of this height, which gives fully round ends;
// change the two together.
constexpr int ControlHeight = 36;
constexpr int ValueFieldHeight = 130;
// HSL lightness on Qt's 0 to 255 scale, used for the pill hover colour in dark mode.
constexpr int PillHoverLightness = 89;

// The launch dispatcher splits a program line like a shell does, so a
// program path with blanks or quotes must be quoted to stay one program;
// a quote inside quotes is written as three.
QString asProgramLine(const QString &path)
{
    // A quote alone forces quoting, even without blanks. The loop then looks for whitespace of any
    // kind, tabs included, through QChar::isSpace.
    bool needsQuotes = path.contains(QLatin1Char('"'));
    for (const QChar ch : path)
        needsQuotes = needsQuotes || ch.isSpace();
    if (!needsQuotes)
        return path;
    // Inner quotes are tripled before the outer pair is added, otherwise the outer quotes would be
    // tripled too. For example, C:\My Tools\a.exe only gains the outer pair, while a"b becomes
    // "a"""b".
    QString quoted = path;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Line of the cursor within its block's layout; -1 before the block is laid out.
int lineInBlock(const QTextCursor &cursor, int *lineCount)
{
    const QTextLayout *layout = cursor.block().layout();
    *lineCount = layout ? layout->lineCount() : 0;
    if (*lineCount == 0)
        return -1;
    // Counts visual lines, so a long paragraph that wraps to three lines yields 0, 1 or 2
    // depending on where the cursor sits.
    const QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
    return line.isValid() ? line.lineNumber() : -1;
}

// True when Up has no line left to go to. The block test comes first because line numbers restart
// at 0 in each block; a block without a layout gives -1, which also passes as the first line.
bool cursorOnFirstLine(const QPlainTextEdit *edit)
{
    const QTextCursor cursor = edit->textCursor();
    if (cursor.block() != edit->document()->firstBlock())
        return false;
    int count = 0;
    return lineInBlock(cursor, &count) <= 0;
}

bool cursorOnLastLine(const QPlainTextEdit *edit)
{
    const QTextCursor cursor = edit->textCursor();
    if (cursor.block() != edit->document()->lastBlock())
        return false;
    int count = 0;
    const int line = lineInBlock(cursor, &count);
    return line < 0 || line == count - 1;
}

// Stacks a translated label over the control. Adding the control to the layout reparents it to the
// column, so hiding the column hides label and control together, which is how the section selector
// disappears.
QWidget *labelledColumn(
    const QString &labelKey, QWidget *control, const QString &labelStyle, QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *label = new QLabel(Tr::t(labelKey), column);
    label->setStyleSheet(labelStyle);
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addWidget(control);
    return column;
}

} // namespace

ItemEditorPanel::ItemEditorPanel(LauncherModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setupUI();
}

QPushButton *ItemEditorPanel::typeButton() const
{
    return m_editorTypeBtn;
}

// The order here is the order of the type menu, and the last entry is what setEditorType displays
// for a type it doesn't recognise, so a new entry at the end changes that fallback. Each entry
// pairs a translation key with the stored type, and they can differ: the key "App" stands for the
// stored value "Application".
QList<ItemEditorPanel::TypeOption> ItemEditorPanel::typeOptions()
{
    return {
        {IconHelper::LinkGlyph, QStringLiteral("URL"), UrlType},
        {IconHelper::ApplicationGlyph, QStringLiteral("App"), ApplicationType},
        {IconHelper::FileGlyph, QStringLiteral("File"), FileType},
        {IconHelper::BulkGlyph, QStringLiteral("Bulk"), BulkType},
        {IconHelper::SnippetGlyph, QStringLiteral("Text"), QStringLiteral("Snippet")},
    };
}

void ItemEditorPanel::setupUI()
{
    const ColorTokens c = Theme::colors();
    const QString labelStyle = Theme::fieldLabelStyle(c);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 20);
    root->setSpacing(20);

    m_editorNameInput = new QLineEdit(this);
    m_editorNameInput->setObjectName(QStringLiteral("editorNameInput"));
    m_editorNameInput->setStyleSheet(Theme::fieldInputStyle(c));
    m_editorNameInput->installEventFilter(this);

    m_editorIconBtn = new GlyphButton(this);
    m_editorIconBtn->setObjectName(QStringLiteral("editorIconBtn"));
    m_editorIconBtn->setAccessibleName(Tr::t(QStringLiteral("dialog.pick_icon_title")));
    m_editorIconBtn->setFixedSize(EditorIconBtnSize, EditorIconBtnSize);
    m_editorIconBtn->setIconSize(QSize(IconImagePx, IconImagePx));
    m_editorIconBtn->setCursor(Qt::PointingHandCursor);
    // The radius is half the button's fixed side, which makes the button a circle.
    m_editorIconBtn->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: none; border-radius: %3px; "
                       "outline: 0; }"
                       "QPushButton:hover { background-color: %2; }"
                       "QPushButton:focus { background-color: %2; outline: 0; }")
            .arg(
                Theme::fieldIdleBg(c), c.primaryContainer, QString::number(EditorIconBtnSize / 2)));
    m_editorIconBtn->installEventFilter(this);
    // Draws the button for the initial icon path, before an element has been loaded.
    syncEditorIconBtn();

    auto *nameBlock = new QVBoxLayout;
    nameBlock->setContentsMargins(0, 0, 0, 0);
    nameBlock->setSpacing(8);
    auto *nameLabel = new QLabel(Tr::t(QStringLiteral("editor.lbl_name")), this);
    nameLabel->setStyleSheet(labelStyle);
    nameLabel->setBuddy(m_editorNameInput);
    nameBlock->addWidget(nameLabel);
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(12);
    nameRow->addWidget(m_editorIconBtn, 0);
    nameRow->addWidget(m_editorNameInput, 1);
    nameBlock->addLayout(nameRow);
    root->addLayout(nameBlock);

    // Sets just the member. setEditorType can't be called yet because it uses the value label, the
    // value field and the browse button, which are created further down. The type pill gets its
    // text and glyph when an open method fills the form.
    m_editorSelectedType = UrlType;

    QString hoverBg;
    // Dark mode keeps the hue and saturation of the theme's key tone but forces a fixed lightness;
    // light mode takes the container colour as it is.
    if (Theme::isDarkMode()) {
        const QColor key(Theme::tonesFor(QColor(Theme::seedColorHex)).key);
        hoverBg = QColor::fromHsl(key.hslHue(), key.hslSaturation(), PillHoverLightness, 255)
                      .name(QColor::HexRgb);
    } else {
        hoverBg = c.primaryContainer;
    }
    // Must follow the choice of hoverBg, since it is derived from it. It is kept in a member
    // because applyPillGlyph gives the glyph the same colour as the hovered or focused text.
    m_pillHoverText = Theme::onColorFor(QColor(hoverBg), 4.5);
    // The arguments are substituted by number, not by position, so %5 may appear before %2. The
    // left padding reserves room for the glyph that applyPillGlyph places at its own inset.
    const QString pillStyle = QStringLiteral(
        "QPushButton { background-color: %1; border: none; border-radius: 18px; "
        "padding: 6px 14px 6px %5px; color: %2; font-weight: bold; letter-spacing: 0.3px; "
        "outline: 0; min-width: 80px; text-align: left; }"
        "QPushButton:hover { background-color: %3; color: %4; }"
        "QPushButton:focus { background-color: %3; color: %4; outline: 0; }")
                                  .arg(Theme::fieldIdleBg(c), c.onSurface, hoverBg, m_pillHoverText,
                                      QString::number(PillPadLeft));

    m_editorTypeBtn = new GlyphButton(this);
    m_editorTypeBtn->setObjectName(QStringLiteral("editorTypeBtn"));
    m_editorSectionBtn = new GlyphButton(this);
    m_editorSectionBtn->setObjectName(QStringLiteral("editorSectionBtn"));
    for (GlyphButton *pill : {m_editorTypeBtn, m_editorSectionBtn}) {
        pill->setStyleSheet(pillStyle);
        pill->setFixedHeight(ControlHeight);
        pill->setCursor(Qt::PointingHandCursor);
        pill->installEventFilter(this);
    }
    connect(m_editorTypeBtn, &QPushButton::clicked, this, &ItemEditorPanel::showTypeMenu);
    connect(m_editorSectionBtn, &QPushButton::clicked, this, &ItemEditorPanel::showSectionMenu);

    m_editorBrowseValueBtn = new QPushButton(Tr::t(QStringLiteral("editor.btn_upload")), this);
    m_editorBrowseValueBtn->setObjectName(QStringLiteral("editorBrowseValueBtn"));
    m_editorBrowseValueBtn->setFixedHeight(ControlHeight);
    m_editorBrowseValueBtn->setStyleSheet(Theme::actionBtnStyle(c, QString()));
    m_editorBrowseValueBtn->setCursor(Qt::PointingHandCursor);
    m_editorBrowseValueBtn->installEventFilter(this);
    connect(m_editorBrowseValueBtn, &QPushButton::clicked, this, &ItemEditorPanel::browseForValue);

    auto *selectorRow = new QHBoxLayout;
    selectorRow->setContentsMargins(0, 0, 0, 0);
    selectorRow->setSpacing(16);
    selectorRow->addWidget(
        labelledColumn(QStringLiteral("editor.lbl_type"), m_editorTypeBtn, labelStyle, this), 1);
    m_editorSectionCol = labelledColumn(
        QStringLiteral("editor.lbl_section"), m_editorSectionBtn, labelStyle, this);
    // Stays hidden until openEditor finds at least one section to choose from.
    m_editorSectionCol->hide();
    selectorRow->addWidget(m_editorSectionCol, 1);
    root->addLayout(selectorRow);

    auto *valueBlock = new QVBoxLayout;
    valueBlock->setContentsMargins(0, 0, 0, 0);
    valueBlock->setSpacing(8);
    auto *valueHeader = new QHBoxLayout;
    valueHeader->setContentsMargins(0, 0, 0, 0);
    valueHeader->setSpacing(12);
    m_editorValueLabel = new QLabel(Tr::t(QStringLiteral("editor.lbl_url")), this);
    m_editorValueLabel->setObjectName(QStringLiteral("editorValueLabel"));
    m_editorValueLabel->setStyleSheet(labelStyle);
    valueHeader->addWidget(m_editorValueLabel, 1, Qt::AlignVCenter);
    valueHeader->addWidget(m_editorBrowseValueBtn, 0, Qt::AlignVCenter);
    valueBlock->addLayout(valueHeader);
    m_editorValueInput = new NumberedPlainTextEdit(this);
    m_editorValueInput->setObjectName(QStringLiteral("editorValueInput"));
    m_editorValueInput->setStyleSheet(Theme::fieldInputStyle(c));
    m_editorValueInput->setFixedHeight(ValueFieldHeight);
    m_editorValueInput->installEventFilter(this);
    m_editorValueLabel->setBuddy(m_editorValueInput);
    valueBlock->addWidget(m_editorValueInput);
    root->addLayout(valueBlock);

    // Takes up spare height so that the button row stays at the bottom of the panel.
    root->addStretch();

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 8, 0, 0);
    buttonRow->setSpacing(16);
    m_editorCancelBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_cancel")), this);
    m_editorCancelBtn->setObjectName(QStringLiteral("editorCancelBtn"));
    m_editorCancelBtn->setStyleSheet(Theme::actionBtnStyle(c, QStringLiteral("transparent")));
    m_editorSaveBtn = new QPushButton(Tr::t(QStringLiteral("dialog.btn_save")), this);
    m_editorSaveBtn->setObjectName(QStringLiteral("editorSaveBtn"));
    m_editorSaveBtn->setStyleSheet(Theme::primaryBtnStyle(c));
    for (QPushButton *btn : {m_editorCancelBtn, m_editorSaveBtn}) {
        btn->setFixedHeight(ControlHeight);
        btn->setCursor(Qt::PointingHandCursor);
        btn->installEventFilter(this);
        buttonRow->addWidget(btn, 1);
    }
    root->addLayout(buttonRow);

    connect(m_editorIconBtn, &QPushButton::clicked, this, &ItemEditorPanel::pickIcon);
    connect(m_editorSaveBtn, &QPushButton::clicked, this, &ItemEditorPanel::saveItemEditor);
    connect(m_editorCancelBtn, &QPushButton::clicked, this, &ItemEditorPanel::forceClose);
}

// Sets a pill's glyph with the normal text colour at rest and the hover text colour when active,
// so glyph and label change together. A null button is ignored.
void ItemEditorPanel::applyPillGlyph(GlyphButton *button, quint32 glyph)
{
    if (!button)
        return;
    button->setGlyphLeftInset(PillGlyphX);
    button->setGlyph(glyph, PillGlyphPx, Theme::colors().onSurface);
    button->setGlyphActiveColor(m_pillHoverText);
    // Lets tests and accessibility tools read what the glyph shows.
    button->setProperty("glyph", glyph);
}

// Redraws the icon button from m_currentIconPath and has to be called after each change to that
// path. The button shows either an image or a glyph, so each branch clears what the other one may
// have left behind.
void ItemEditorPanel::syncEditorIconBtn()
{
    const ColorTokens c = Theme::colors();
    if (IconHelper::hasCustomImage(m_currentIconPath)) {
        m_editorIconBtn->clearGlyph();
        // Through the shared cache, which reads only regular files: a FIFO
        // named here would block the interface as the editor opens.
        m_editorIconBtn->setIcon(QIcon(IconPixmapCache::pixmap(m_currentIconPath,
            QSize(IconImagePx, IconImagePx), Qt::KeepAspectRatio, devicePixelRatioF())));
        // An invalid QVariant removes the dynamic property, so an image icon doesn't report the
        // glyph shown earlier.
        m_editorIconBtn->setProperty("glyph", QVariant());
        return;
    }
    m_editorIconBtn->setIcon(QIcon());
    quint32 glyph = PlaceholderIconGlyph;
    // The placeholder stays in place if the token resolves to empty text. Otherwise the first
    // UTF-16 unit of the text is taken as the glyph.
    if (IconHelper::isGlyphToken(m_currentIconPath)) {
        const QString text = IconHelper::glyphForItem(m_currentIconPath, QString());
        if (!text.isEmpty())
            glyph = text.at(0).unicode();
    }
    // The glyph inset is reset to 0 here, unlike on the pills, where PillGlyphX leaves space for a
    // label.
    m_editorIconBtn->setGlyphLeftInset(0);
    m_editorIconBtn->setGlyph(glyph, IconGlyphPx, c.onSurface);
    m_editorIconBtn->setProperty("glyph", glyph);
}

// m_editorSectionPick is the value that saveItemEditor reads; the button text is display only.
// Without a model the default category glyph is used.
void ItemEditorPanel::setSectionPick(const QString &name)
{
    m_editorSectionPick = name;
    applyPillGlyph(m_editorSectionBtn,
        m_model ? m_model->getCategoryIcon(name) : LauncherModel::DefaultCategoryIcon);
    m_editorSectionBtn->setText(name);
}

// Switches the form to a type: pill, labels, placeholders, line numbers and browse button. The
// string is stored exactly as given, so a legacy or unknown type survives a save even though the
// pill shows a known option for it.
void ItemEditorPanel::setEditorType(const QString &type)
{
    m_editorSelectedType = type;

    const QString lookup = type == LegacyAppType ? ApplicationType : type;
    const QList<TypeOption> options = typeOptions();
    // Starts from the last option so that an unmatched type still has something to show. The label
    // and suffix defaults below likewise fall back to the snippet wording.
    TypeOption shown = options.last();
    for (const TypeOption &option : options) {
        if (option.data == lookup) {
            shown = option;
            break;
        }
    }
    applyPillGlyph(m_editorTypeBtn, shown.glyph);
    m_editorTypeBtn->setText(Tr::t(shown.labelKey));

    const bool isUrl = type == UrlType;
    const bool isApp = type == ApplicationType || type == LegacyAppType;
    const bool isFile = type == FileType;
    const bool isBulk = type == BulkType;

    QString label = QStringLiteral("editor.lbl_snippet");
    QString suffix = QStringLiteral("snippet");
    if (isUrl) {
        label = QStringLiteral("editor.lbl_url");
        suffix = QStringLiteral("url");
    } else if (isApp) {
        label = QStringLiteral("editor.lbl_file");
        suffix = QStringLiteral("app");
    } else if (isFile) {
        label = QStringLiteral("editor.lbl_file");
        suffix = QStringLiteral("file");
    } else if (isBulk) {
        label = QStringLiteral("editor.lbl_bulk");
        suffix = QStringLiteral("bulk");
    }
    m_editorValueLabel->setText(Tr::t(label));
    m_editorNameInput->setPlaceholderText(Tr::t(QStringLiteral("editor.ph_name_") + suffix));
    m_editorValueInput->setPlaceholderText(Tr::t(QStringLiteral("editor.ph_val_") + suffix));
    m_editorValueInput->setLineNumbersVisible(isBulk);

    m_browseShown = isApp || isFile || isBulk;
    // Focus is moved before the button is hidden, because Qt would otherwise hand the focus of a
    // hidden widget to whichever one comes next in its tab order.
    if (!m_browseShown && m_editorBrowseValueBtn->hasFocus())
        m_editorValueInput->setFocus();
    m_editorBrowseValueBtn->setVisible(m_browseShown);

    // Emitted on each call, even when the type stays the same, so filling the form triggers it
    // too.
    Q_EMIT editorTypeChanged(m_editorSelectedType);
}

// An element without a type is treated as a URL. The type is set before value and icon, so a slot
// on editorTypeChanged sees the new name but still the previous value and icon. The icon path must
// be assigned before syncEditorIconBtn reads it.
void ItemEditorPanel::fillFormFrom(const LauncherElement &el)
{
    m_editorNameInput->setText(el.name);
    setEditorType(el.shortcutType.isEmpty() ? UrlType : el.shortcutType);
    m_editorValueInput->setPlainText(el.value);
    m_currentIconPath = el.iconPath;
    syncEditorIconBtn();
}

// Opens an item of a section, or a blank form when itemId is empty. Unlike setSectionPick, it
// needs a model that is not null.
void ItemEditorPanel::openEditor(const QString &category, const QString &itemId)
{
    m_standalone = false;
    m_editingCategory = category;
    m_editingItemId = itemId;

    const LauncherData &data = m_model->data();
    m_sectionPickerShown = !data.categories.isEmpty();
    m_editorSectionCol->setVisible(m_sectionPickerShown);
    // A category that is not in the list preselects the first section, but m_editingCategory keeps
    // the value passed in. Saving compares the two to decide whether the item has to move.
    if (m_sectionPickerShown)
        setSectionPick(data.categories.contains(category) ? category : data.categories.first());
    else
        m_editorSectionPick.clear();

    // If the id isn't found, el stays default-constructed and the form opens blank.
    LauncherElement el;
    if (!itemId.isEmpty() && data.sectionElements.contains(category)) {
        for (const LauncherElement &item : m_model->getItems(category)) {
            if (item.id == itemId) {
                el = item;
                break;
            }
        }
    }
    fillFormFrom(el);
    m_editorNameInput->setFocus();
}

// Edits an element without reading or writing the model's sections. The full copy is kept so that
// saving can return the fields the form doesn't show, and the section state is cleared so nothing
// from an earlier openEditor call remains.
void ItemEditorPanel::openForElement(const LauncherElement &element)
{
    m_standalone = true;
    m_standaloneEl = element;
    m_editingCategory.clear();
    m_editingItemId.clear();
    m_sectionPickerShown = false;
    m_editorSectionCol->hide();
    m_editorSectionPick.clear();
    fillFormFrom(element);
    m_editorNameInput->setFocus();
}

// Closes without saving; -1 tells the receiver that there is no stored position. Both Cancel and
// Escape end here.
void ItemEditorPanel::forceClose()
{
    Q_EMIT closeRequested(-1);
}

void ItemEditorPanel::showTypeMenu()
{
    // Lives until the function returns, so it covers the nested event loop that menu.exec runs.
    AutoQuitBlocker guard;
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    ActionsMenu::style(menu, c);
    QList<QAction *> rows;
    const QList<TypeOption> options = typeOptions();
    for (const TypeOption &option : options)
        rows << ActionsMenu::addRow(menu, option.glyph, Tr::t(option.labelKey), c, false, {});
    ActionsMenu::addCancel(menu, c, false);
    QAction *chosen = menu.exec(ActionsMenu::anchorBelow(m_editorTypeBtn, menu));
    // The Cancel row is not added to rows, so choosing it gives -1, as does dismissing the menu,
    // and the type stays as it was. Row positions match option positions because both come from
    // the same loop.
    const int index = rows.indexOf(chosen);
    if (index >= 0)
        setEditorType(options.at(index).data);
    m_editorTypeBtn->setFocus();
}

void ItemEditorPanel::showSectionMenu()
{
    AutoQuitBlocker guard;
    // A copy rather than a reference: the menu runs a nested event loop, and the index looked up
    // afterwards must still match the list the rows were built from.
    const QStringList sections = m_model->data().categories;
    if (sections.isEmpty()) {
        m_editorSectionBtn->setFocus();
        return;
    }
    const ColorTokens c = Theme::colors();
    QMenu menu(this);
    ActionsMenu::style(menu, c);
    QList<QAction *> rows;
    for (const QString &section : sections)
        rows << ActionsMenu::addRow(menu, m_model->getCategoryIcon(section), section, c, false, {});
    ActionsMenu::addCancel(menu, c, false);
    QAction *chosen = menu.exec(ActionsMenu::anchorBelow(m_editorSectionBtn, menu));
    const int index = rows.indexOf(chosen);
    if (index >= 0)
        setSectionPick(sections.at(index));
    m_editorSectionBtn->setFocus();
}

void ItemEditorPanel::browseForValue()
{
    AutoQuitBlocker guard;
    const QString path = FileDialogs::openFileName(
        this, QStringLiteral("Select File"), QString(), QStringLiteral("All Files (*.*)"));
    // Keys typed before the window system gives the keyboard back would be lost.
    FocusReturn::to(m_editorBrowseValueBtn);
    // Checked after focus has been returned, so a cancelled dialog gives the keyboard back as
    // well.
    if (path.isEmpty())
        return;
    // Bulk holds one entry per line, so the path is appended: with "a" in the field, choosing "b"
    // gives "a" and "b" on two lines. The other types replace the value, and just the application
    // types quote the path, since their value is a program line and not a bare path.
    if (m_editorSelectedType == BulkType) {
        const QString current = m_editorValueInput->toPlainText();
        m_editorValueInput->setPlainText(
            current.isEmpty() ? path : current + QLatin1Char('\n') + path);
    } else if (m_editorSelectedType == ApplicationType || m_editorSelectedType == LegacyAppType) {
        m_editorValueInput->setPlainText(asProgramLine(path));
    } else {
        m_editorValueInput->setPlainText(path);
    }
}

void ItemEditorPanel::pickIcon()
{
    AutoQuitBlocker guard;
    IconPickerDialog dialog(this, m_currentIconPath);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reached only on acceptance, so cancelling keeps the current icon.
    m_currentIconPath = dialog.chosenIconPath();
    syncEditorIconBtn();
}

// Reports one problem at a time, the name before the value. Text made up of whitespace counts as
// empty in both fields.
bool ItemEditorPanel::validateCommonFields()
{
    QString error;
    if (m_editorNameInput->text().trimmed().isEmpty())
        error = QStringLiteral("editor.err_name_empty");
    else if (m_editorValueInput->toPlainText().trimmed().isEmpty())
        error = QStringLiteral("editor.err_val_empty");
    if (error.isEmpty())
        return true;
    CustomMessageBox::warning(this, ValidationTitle, Tr::t(error));
    return false;
}

// Overwrites the four fields the form edits and leaves the rest of el alone, its id included. The
// name is trimmed, but the value is stored as typed because blanks and line breaks may be part of
// it.
void ItemEditorPanel::applyFormTo(LauncherElement &el) const
{
    el.name = m_editorNameInput->text().trimmed();
    el.shortcutType = m_editorSelectedType;
    el.value = m_editorValueInput->toPlainText();
    el.iconPath = m_currentIconPath;
}

void ItemEditorPanel::saveItemEditor()
{
    AutoQuitBlocker guard;
    // Standalone mode hands the edited copy to the receiver and doesn't touch the model. It emits
    // elementReady instead of closeRequested.
    if (m_standalone) {
        if (!validateCommonFields())
            return;
        LauncherElement el = m_standaloneEl;
        applyFormTo(el);
        Q_EMIT elementReady(el);
        return;
    }

    const QString target = m_editorSectionPick;
    if (target.isEmpty()) {
        CustomMessageBox::warning(
            this, ValidationTitle, Tr::t(QStringLiteral("editor.err_no_section")));
        return;
    }
    if (!validateCommonFields())
        return;

    // The item is looked up again by id instead of relying on a position remembered from opening,
    // as positions in the section may have changed since then. If it is no longer there, index
    // stays -1 and the form is saved as a new item.
    const QString source = m_editingCategory;
    int index = -1;
    if (!m_editingItemId.isEmpty() && m_model->data().sectionElements.contains(source)) {
        const QList<LauncherElement> &items = m_model->getItems(source);
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).id == m_editingItemId) {
                index = i;
                break;
            }
        }
    }

    LauncherElement el;
    if (index >= 0) {
        // Starts from the stored element so that fields missing from the form keep their values.
        el = m_model->getItems(source).at(index);
        applyFormTo(el);
        // The edit is saved in the old section first and the item is then moved by id, so what
        // moves is the edited version. The index belongs to source and would be meaningless in
        // target.
        m_model->saveItem(source, el, index);
        if (target != source)
            m_model->moveItemToCategory(source, el.id, target);
    } else {
        // The id must be set before saving, because the search below uses it to find the new item.
        el.id = LauncherElement::newId();
        applyFormTo(el);
        m_model->saveItem(target, el, -1);
    }

    m_editingCategory = target;
    // The position is searched for after the save and any move, since it is the model that decides
    // where the item ends up. If the id isn't found, the receiver gets -1, the same value as for a
    // cancelled edit.
    int stored = -1;
    const QList<LauncherElement> &items = m_model->getItems(target);
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).id == el.id) {
            stored = i;
            break;
        }
    }
    Q_EMIT closeRequested(stored);
}

// Pills that Left and Right step through, in screen order. The section pill is left out while its
// column is hidden, so focus can't be sent to an invisible button.
QList<QWidget *> ItemEditorPanel::typeRowChain() const
{
    QList<QWidget *> chain {m_editorTypeBtn};
    if (m_sectionPickerShown)
        chain << m_editorSectionBtn;
    return chain;
}

// Target of Up from the value field. The browse button counts as a row of its own between the
// pills and the field, but just for types that show it; rowBelowTypeRow is the same rule for Down.
QWidget *ItemEditorPanel::rowAboveValue() const
{
    return m_browseShown ? static_cast<QWidget *>(m_editorBrowseValueBtn) : m_editorTypeBtn;
}

QWidget *ItemEditorPanel::rowBelowTypeRow() const
{
    return m_browseShown ? static_cast<QWidget *>(m_editorBrowseValueBtn) : m_editorValueInput;
}

bool ItemEditorPanel::isFilteredButton(QObject *watched) const
{
    return watched == m_editorIconBtn || watched == m_editorTypeBtn || watched == m_editorSectionBtn
        || watched == m_editorBrowseValueBtn || watched == m_editorSaveBtn
        || watched == m_editorCancelBtn;
}

// Returning true consumes the key, while false lets the watched widget handle it as usual. Events
// other than key presses, and objects outside this form, go to the base class.
bool ItemEditorPanel::eventFilter(QObject *watched, QEvent *event)
{
    const bool ours = watched == m_editorNameInput || watched == m_editorValueInput
        || isFilteredButton(watched);
    if (!ours || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);

    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool isPill = watched == m_editorTypeBtn || watched == m_editorSectionBtn;
    // Always returns true, so a case can move focus and report the key as handled in one
    // statement. In "condition && focus(...)" a false condition skips the move and leaves the key
    // to the text field.
    const auto focus = [](QWidget *w) {
        w->setFocus(Qt::OtherFocusReason);
        return true;
    };

    switch (key) {
    case Qt::Key_Escape:
        forceClose();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched == m_editorNameInput)
            return focus(m_editorTypeBtn);
        // Enter has to reach the value field, where it starts a new line.
        if (watched == m_editorValueInput)
            return false;
        // The cast holds because both text inputs have returned above, leaving just the push
        // buttons listed in isFilteredButton.
        static_cast<QPushButton *>(watched)->click();
        return true;
    case Qt::Key_Up:
        if (isPill)
            return focus(m_editorNameInput);
        if (watched == m_editorBrowseValueBtn)
            return focus(m_editorTypeBtn);
        // Up leaves the field only from its first visual line; elsewhere the editor moves the
        // cursor itself.
        if (watched == m_editorValueInput)
            return cursorOnFirstLine(m_editorValueInput) && focus(rowAboveValue());
        if (watched == m_editorSaveBtn || watched == m_editorCancelBtn)
            return focus(m_editorValueInput);
        return false;
    case Qt::Key_Down:
        if (watched == m_editorNameInput || watched == m_editorIconBtn)
            return focus(m_editorTypeBtn);
        if (isPill)
            return focus(rowBelowTypeRow());
        if (watched == m_editorBrowseValueBtn)
            return focus(m_editorValueInput);
        if (watched == m_editorValueInput)
            return cursorOnLastLine(m_editorValueInput) && focus(m_editorCancelBtn);
        return false;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const QList<QWidget *> chain = typeRowChain();
        const int at = chain.indexOf(static_cast<QWidget *>(watched));
        // Keys on the pills are consumed even at the ends, because Qt buttons otherwise use arrows
        // to move focus on their own. With two pills, Right on the second gives next = 2, which is
        // outside the chain, so focus stays put.
        if (at >= 0) {
            const int next = at + (key == Qt::Key_Left ? -1 : 1);
            if (next >= 0 && next < chain.size())
                focus(chain.at(next));
            return true;
        }
        // The browse button has no neighbour in its row, so the key is swallowed for the same
        // reason.
        if (watched == m_editorBrowseValueBtn)
            return true;
        if (key == Qt::Key_Left) {
            if (watched == m_editorSaveBtn)
                return focus(m_editorCancelBtn);
            // Left goes to the icon just when the caret can't move further. The selection test
            // matters because a backward selection can also end at position 0, and there Left
            // should first clear the selection.
            if (watched == m_editorNameInput && m_editorNameInput->cursorPosition() == 0
                && !m_editorNameInput->hasSelectedText())
                return focus(m_editorIconBtn);
            return false;
        }
        if (watched == m_editorCancelBtn)
            return focus(m_editorSaveBtn);
        if (watched == m_editorIconBtn)
            return focus(m_editorNameInput);
        return false;
    }
    default:
        return false;
    }
}
