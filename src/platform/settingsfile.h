#pragma once

#include <QAnyStringView>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// settings.ini as every part of the program reads and writes it. The
// toolkit's settings object would block for ever on a FIFO, and its writer
// renames a fresh file over whatever the name points at, so it only ever
// sees a regular file (or a link to one), or nothing. Anything else leaves
// the file alone: the run keeps its settings in memory. A file too large to
// be settings, or one the toolkit cannot parse, is moved aside first and
// the program starts from the defaults. The writer also takes
// "settings.ini.lock" on each save, so that name gets the same care.
// A value equal to the stored one is not written again. The toolkit's own
// save can rename a cut-off file into place on a full disk, so a save goes
// to a fresh file first and replaces settings.ini only once that file is
// read back whole; until then the changes live on in memory for the run.
class SettingsFile
{
public:
    explicit SettingsFile(const QString &path);
    ~SettingsFile();
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;

    QVariant value(QAnyStringView key, const QVariant &fallback = QVariant()) const;
    void setValue(QAnyStringView key, const QVariant &value);
    bool contains(QAnyStringView key) const;
    void sync();

    // True when this run keeps the settings of `path` in memory only.
    bool inMemory() const { return !m_settings; }

    static constexpr qint64 MaxBytes = 1024 * 1024;

private:
    QString m_path;
    // Only ever read: handed a change, the toolkit would write it itself.
    std::unique_ptr<QSettings> m_settings;
};
