#pragma once

#include "core/hotkeymanager.h"
#include "i18n/localization.h"
#include "model/launchermodel.h"
#include "theme/theme.h"
#include "views/settingsview.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// A settings view in a shown window of the settings page's size, with what
// the main window does around it: its key routing (the view sees every
// event first, Tab belongs to the window, every other key press goes to the
// view) and its rebuild, which replaces the view on the next pass of the
// event loop and restores the category and the focus by object name.
class SettingsScreen : public QObject
{
public:
    using ControllerGetter = SettingsView::ControllerGetter;

    explicit SettingsScreen(ControllerGetter mainHotkey = {}, ControllerGetter spotlight = {})
        : m_mainHotkey(std::move(mainHotkey))
        , m_spotlight(std::move(spotlight))
    {
        model = std::make_unique<LauncherModel>(dir.filePath(QStringLiteral("data.json")));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(820, 580);
        build();
        qApp->installEventFilter(this);
        window.show();
        window.activateWindow();
    }

    ~SettingsScreen() override
    {
        qApp->removeEventFilter(this);
        view = nullptr;
    }

    // Shows the category of `row` and focuses the widget of that object name.
    QWidget *focus(int row, const QString &name)
    {
        view->settingsCatList()->setCurrentRow(row);
        QWidget *w = window.findChild<QWidget *>(name);
        if (w)
            w->setFocus();
        return w;
    }

    QString focusName() const
    {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            return QStringLiteral("<none>");
        if (view && w == view->settingsCatList())
            return QStringLiteral("list");
        return w->objectName();
    }

    template<typename T> T *find(const QString &name = QString()) const
    {
        return window.findChild<T *>(name);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != &window || !view)
            return false;
        if (view->handleEvent(watched, event))
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab)
            return true;
        return view->handleKeyPress(watched, key);
    }

    QTemporaryDir dir;
    std::unique_ptr<LauncherModel> model;
    QWidget window;
    QPointer<SettingsView> view;
    int rebuilds = 0;

private:
    void build()
    {
        view = new SettingsView(model.get(), nullptr, &window);
        view->setDataFilePath(dir.filePath(QStringLiteral("data.json")));
        view->setHotkeyControllerGetters(m_mainHotkey, m_spotlight);
        view->setupUI();
        window.layout()->addWidget(view);
        connect(view, &SettingsView::rebuildUIPreservingFocusRequested, this, [this] {
            // The focus and the category are taken when asked, the rebuild
            // itself runs later, never inside the page's own handler.
            QWidget *focused = QApplication::focusWidget();
            const QString focusName = focused ? focused->objectName() : QString();
            const int row = view->settingsCatList()->currentRow();
            QTimer::singleShot(0, this, [this, focusName, row] { rebuild(focusName, row); });
        });
    }

    void rebuild(const QString &focusName, int row)
    {
        // Cleared first: the filter sees the view's last events while it is
        // torn down and must not take it for a whole view.
        SettingsView *old = view;
        view = nullptr;
        delete old;
        build();
        view->show();
        view->settingsCatList()->setCurrentRow(row);
        QWidget *target = focusName.isEmpty() ? nullptr : window.findChild<QWidget *>(focusName);
        if (target)
            view->focusAfterRebuild(target);
        else
            view->settingsCatList()->setFocus();
        ++rebuilds;
    }

    ControllerGetter m_mainHotkey;
    ControllerGetter m_spotlight;
};

// Deals with each modal dialog or popup menu that opens while it lives, once,
// from inside the dialog's or menu's own loop.
class PopupAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;

    explicit PopupAnswerer(Answer answer)
        : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup)
                popup = QApplication::activeModalWidget();
            if (!popup || !popup->isVisible() || m_seen.contains(popup))
                return;
            m_seen << popup;
            ++count;
            m_answer(popup);
        });
        m_timer.start(20);
    }

    int count = 0;

private:
    Answer m_answer;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
};

// The settings file of this test's own home, as the pages write it.
inline QVariant storedSetting(const QString &key)
{
    return QSettings(Theme::settingsFilePath(), QSettings::IniFormat).value(key);
}

// Every display and hotkey setting at its default, and no settings file.
inline void resetSettings()
{
    QFile::remove(Theme::settingsFilePath());
    Theme::forceTheme = 1;
    Theme::seedColorHex = QStringLiteral("#0284c7");
    Theme::gridColumns = 3;
    Tr::currentLang = Lang::En;
    for (HotkeyManager::Slot *slot : HotkeyManager::allSlots())
        HotkeyManager::adopt(*slot, slot->defaultCombo);
}

// The title and text of one of the program's message boxes.
inline QString messageOf(QWidget *box)
{
    auto *title = box->findChild<QLabel *>(QStringLiteral("messageTitle"));
    auto *text = box->findChild<QLabel *>(QStringLiteral("messageText"));
    return title && text ? title->text() + QLatin1String(": ") + text->text() : QString();
}
