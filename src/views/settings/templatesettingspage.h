#pragma once

#include "core/launcherdata.h"

#include <QWidget>

struct ColorTokens;
class LauncherModel;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The section templates of the launcher model, one row each under a row that
// creates a new one. Rebuilds its rows one event-loop pass after every
// templatesChanged, wherever the change came from.
class TemplateSettingsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MenuButtonSize = 36;
    static constexpr int IconSize = 24;
    static constexpr int IconGlyphPx = 18;
    static constexpr int MenuGlyphPx = 16;
    static constexpr unsigned int MenuGlyph = 0xE5D4;
    static constexpr unsigned int EditGlyph = 0xF097;
    static constexpr unsigned int EditContentsGlyph = 0xF1C4;
    static constexpr unsigned int DeleteGlyph = 0xE92E;

    TemplateSettingsPage(LauncherModel *model, QWidget *parent = nullptr);

    void rebuildRows();

    // Each returns true when it changed the model.
    bool editTemplate(const QString &name);
    bool editTemplateContents(const QString &name);
    bool deleteTemplateWithConfirm(const QString &name);
    void createTemplateFromScratch();

private:
    QFrame *makeCreateRow(const ColorTokens &c);
    QLabel *makeEmptyState(const ColorTokens &c);
    QFrame *makeTemplateRow(const SectionTemplate &tpl, const ColorTokens &c);
    void showRowMenu(QPushButton *btn, const QString &tplName);
    void restoreFocus(const QString &objectName);

    LauncherModel *m_model = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
