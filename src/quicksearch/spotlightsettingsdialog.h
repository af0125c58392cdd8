#pragma once

#include "i18n/localization.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVector>

class AccentSwatchButton;
class GlyphButton;
class QKeyEvent;
class QPushButton;
struct ColorTokens;

// The quick search's own small settings: language, theme mode, accent
// colour and the scopes every search starts from. Edits copies; only OK
// stores the appearance, and the caller stores the chosen scopes.
class SpotlightSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    struct Option
    {
        QString label;
        uint glyph = 0;
    };

    static constexpr int PillPadLeft = 34;
    static constexpr int RowControlHeight = 36;
    static constexpr int ThemeCount = 3;
    static constexpr uint MultiGlyph = 0xE152;
    static constexpr int MinPanelWidth = 440;
    static constexpr int PickGlyphPx = 15;
    static constexpr int PickGlyphInset = 22;

    SpotlightSettingsDialog(QWidget *parent, const QList<Option> &options,
        const QList<int> &indices, const Option &emptyOption);
    ~SpotlightSettingsDialog() override;

    QList<int> chosenIndices() const { return m_indices; }
    bool appearanceChanged() const { return m_appearanceChanged; }

    // The controls, for keyboard navigation and tests.
    QPushButton *languageButton() const { return m_langBtn; }
    GlyphButton *pickButton() const { return m_pick; }
    AccentSwatchButton *swatch() const { return m_swatch; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

public Q_SLOTS:
    void accept() override;

private:
    QWidget *makeRow(const QString &label, QWidget *control, const ColorTokens &tokens);
    QWidget *makeGroupHeader(const QString &text, const ColorTokens &tokens, bool topGap);
    void showLangMenu();
    void showColorPicker();
    void showPickMenu();
    void applyPick();
    void applyGlobals();

    QVector<Option> m_options;
    Option m_empty;
    QVector<int> m_indices;
    GlyphButton *m_pick = nullptr;
    int m_theme = 0;
    QString m_seed;
    Lang m_lang = Lang::En;
    bool m_appearanceChanged = false;
    QPushButton *m_langBtn = nullptr;
    AccentSwatchButton *m_swatch = nullptr;
    QString m_onSurface;
};
