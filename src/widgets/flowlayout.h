#pragma once

#include <QLayout>
#include <QList>

// Places items left to right and wraps to a new line when the next one would
// cross the right edge; the height therefore depends on the width.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 0, int vSpacing = 0);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    static QSize hintOf(QLayoutItem *item);

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
};
