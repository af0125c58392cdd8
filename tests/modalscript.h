#pragma once

// Plays the user in front of the modal dialogs and popup menus that the code
// under test opens: each window that appears gets the next step, in order.
// A window that no step was left for is noted and closed, so a test never
// hangs on a dialog it did not expect.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

#include <functional>

class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    static constexpr int PollMs = 5;

    ModalScript()
    {
        m_timer.setInterval(PollMs);
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start();
    }

    ModalScript &then(Step step)
    {
        m_steps.enqueue(std::move(step));
        return *this;
    }

    int pending() const { return int(m_steps.size()); }
    // One line per window that appeared with no step left for it.
    const QStringList &unexpected() const { return m_unexpected; }

    // "title | text" of a message or question box.
    static QString describe(QWidget *w)
    {
        auto *title = w->findChild<QLabel *>(QStringLiteral("messageTitle"));
        auto *text = w->findChild<QLabel *>(QStringLiteral("messageText"));
        if (!title || !text)
            return w->metaObject()->className();
        return title->text() + QStringLiteral(" | ") + text->text();
    }

    static void clickButton(QWidget *w, const QString &text)
    {
        for (QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
            if (button->text() == text && button->isVisible()) {
                button->click();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button \"%1\"").arg(text)));
    }

    // Notes the box in `log`, then presses the button.
    static Step note(QStringList *log, const QString &button)
    {
        return [log, button](QWidget *w) {
            log->append(describe(w));
            clickButton(w, button);
        };
    }

    static Step press(const QString &button)
    {
        return [button](QWidget *w) { clickButton(w, button); };
    }

    static Step key(Qt::Key k, QStringList *log = nullptr)
    {
        return [k, log](QWidget *w) {
            if (log)
                log->append(describe(w));
            QWidget *target = w->focusWidget() ? w->focusWidget() : w;
            QTest::keyClick(target, k);
        };
    }

    // Chooses a row of a popup menu by its place among the rows, separators
    // not counted, with the keyboard.
    static Step menuRow(int row, QPoint *openedAt = nullptr)
    {
        return [row, openedAt](QWidget *w) {
            auto *menu = qobject_cast<QMenu *>(w);
            QVERIFY(menu);
            if (openedAt)
                *openedAt = menu->pos();
            QList<QAction *> rows;
            for (QAction *a : menu->actions()) {
                if (!a->isSeparator())
                    rows << a;
            }
            QVERIFY(row < rows.size());
            menu->setActiveAction(rows.at(row));
            QTest::keyClick(menu, Qt::Key_Return);
        };
    }

    // Types a name into a name dialog, optionally picks the glyph at
    // `glyphIndex` of its grid, and saves.
    static Step nameDialog(const QString &name, const QString &saveText, int glyphIndex = -1)
    {
        return [name, saveText, glyphIndex](QWidget *w) {
            auto *field = w->findChild<QLineEdit *>();
            QVERIFY(field);
            field->setText(name);
            if (glyphIndex >= 0) {
                QList<QAbstractButton *> glyphs;
                for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
                    if (b->text().isEmpty())
                        glyphs << b;
                }
                QVERIFY(glyphIndex < glyphs.size());
                glyphs.at(glyphIndex)->click();
            }
            clickButton(w, saveText);
        };
    }

private:
    void poll()
    {
        QWidget *w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        for (const QPointer<QWidget> &seen : std::as_const(m_seen)) {
            if (seen == w)
                return;
        }
        m_seen.append(w);
        if (m_steps.isEmpty()) {
            m_unexpected.append(describe(w));
            w->close();
            return;
        }
        // Run from a fresh event so that a step which opens the next
        // window does not hold up this poll.
        Step step = m_steps.dequeue();
        QPointer<QWidget> target = w;
        QTimer::singleShot(0, w, [step, target] {
            if (target)
                step(target);
        });
    }

    QTimer m_timer;
    QQueue<Step> m_steps;
    QList<QPointer<QWidget>> m_seen;
    QStringList m_unexpected;
};
