#pragma once

#include "i18n/localization.h"

#include <QDialog>
#include <QList>

class QCloseEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

// The first-run introduction: a language choice, then four slides about the
// program. However it ends, onboarding counts as completed and the tour is
// asked for.
class OnboardingDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DialogWidth = 500;
    static constexpr int DialogHeight = 360;
    static constexpr int SlideCount = 5;
    static constexpr int DotSize = 8;
    static constexpr int LangButtonWidth = 145;
    static constexpr int LangButtonHeight = 48;

    struct LangChoice
    {
        Lang lang;
        const char *label;
    };

    explicit OnboardingDialog(QWidget *parent = nullptr);
    ~OnboardingDialog() override;

    static bool hasSeenOnboarding();
    static void markCompleted();

    bool tourRequested() const { return m_tourRequested; }
    // Whether the language slide changed the interface language, so the
    // caller can rebuild its window before the tour starts.
    bool languageChanged() const { return Tr::currentLang != m_startLang; }
    int currentSlide() const { return m_currentSlide; }

public Q_SLOTS:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void nextSlide();
    void prevSlide();
    void showSlide(int index);
    void updateDots();
    void updateNavigation(int index);
    void retranslateSlides();
    void styleLanguageButtons();
    QWidget *createSlide0();
    QWidget *createSlide1();
    QWidget *createSlide(QLabel *&title, QLabel *&desc, const char *titleKey, const char *descKey);

    QStackedWidget *m_stack = nullptr;
    QList<QFrame *> m_dots;
    int m_currentSlide = 0;
    bool m_tourRequested = false;
    QLabel *m_title1 = nullptr;
    QLabel *m_title2 = nullptr;
    QLabel *m_title3 = nullptr;
    QLabel *m_title4 = nullptr;
    QLabel *m_desc1 = nullptr;
    QLabel *m_desc2 = nullptr;
    QLabel *m_desc3 = nullptr;
    QLabel *m_desc4 = nullptr;
    QPushButton *m_prevBtn = nullptr;
    QPushButton *m_nextBtn = nullptr;
    QList<QPushButton *> m_langButtons;
    Lang m_startLang = Lang::En;
};
