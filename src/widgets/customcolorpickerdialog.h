#pragma once

#include <QDialog>

class HueSlider;
class QFrame;
class QLineEdit;
class SvField;

// Chooses the accent colour with a saturation-value field, a hue slider and
// a hex text field kept in step. Save returns the text unchecked; callers
// validate it.
class CustomColorPickerDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DialogWidth = 320;
    static constexpr int SwatchSize = 28;
    static constexpr int ButtonHeight = 36;

    explicit CustomColorPickerDialog(
        QWidget *parent = nullptr, const QString &initialHex = QString());
    ~CustomColorPickerDialog() override;

    // The hex field's text, trimmed, once exec() returned Accepted; the
    // starting colour before that.
    QString getHex() const { return selectedHex; }
    // Moves the slider and the field without their signals.
    void syncPickerTo(const QColor &col);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onHexChanged(const QString &text);
    void updatePreview(const QString &text);
    void pushToHex();
    void save();

    QLineEdit *hexInput = nullptr;
    QString selectedHex;
    SvField *m_svField = nullptr;
    HueSlider *m_hueSlider = nullptr;
    bool m_syncing = false;
    QFrame *m_colorPreview = nullptr;
    QString m_outline;
};
