#pragma once

#include <QObject>

class QFrame;
class QWidget;

// Makes a frame a settings row: gives it its card look and strong focus, and
// handles the keys the settings view leaves to the row. Installed on the card
// and on the focusable widgets of its content when it is built.
class SettingsCardFilter : public QObject
{
    Q_OBJECT

public:
    static constexpr int CardRadius = 16;

    SettingsCardFilter(QFrame *card, QWidget *content, QObject *parent);
    ~SettingsCardFilter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    bool isEditingNow() const;

private:
    void installOnChildren(QWidget *widget);
    void updateStyle();
    void scheduleUpdate();
    QWidget *siblingCard(int step) const;
    bool handleCardKey(int key);
    bool handleControlKey(QWidget *control, int key);

    QFrame *m_card = nullptr;
    QWidget *m_content = nullptr;
    bool m_hovered = false;
};
