#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QSettings;
class TSpinEdit;

// One value the window remembers between runs: its key in the settings file,
// how to read it from the controls and how to give it back to them.
struct RememberedValue {
    QString Key;
    std::function<QVariant()> Read;
    // Gives a stored value to the controls; returns false, changing nothing,
    // when it is not a value they can take (wrong type, out of range).
    std::function<bool(const QVariant&)> Apply;
};
using RememberedValues = std::vector<RememberedValue>;

// Makers for the usual kinds of control.
RememberedValue CheckBoxValue(const QString& key, QAbstractButton* box);
// Any text up to the edit's maximum length; `allowEmpty` false refuses "".
RememberedValue TextValue(const QString& key, QLineEdit* edit, bool allowEmpty = true);
// An integer within the spin edit's range.
RememberedValue SpinValue(const QString& key, TSpinEdit* spin);
// One text out of a fixed list of choices.
RememberedValue ChoiceValue(const QString& key, const QStringList& choices, std::function<QString()> read,
                            std::function<void(const QString&)> apply);
// Bytes that a widget saves and restores itself (geometry, splitter, header
// states); `restore` answers whether it could use them.
RememberedValue StateValue(const QString& key, std::function<QByteArray()> save,
                           std::function<bool(const QByteArray&)> restore);

// The program's settings: zanvero/zanvero.ini in the user's config folder
// ($XDG_CONFIG_HOME, else ~/.config).
std::unique_ptr<QSettings> OpenSettings();

// What reading the settings found wrong.
struct RestoreOutcome {
    bool Unreadable = false;  // the file could not be read or parsed
    QStringList Refused;      // keys whose stored values the controls refused
};

// Applies every stored value in the table's order; a key that is absent
// leaves its control as it is.
RestoreOutcome RestoreValues(QSettings& settings, const RememberedValues& values);
// Writes every value and flushes the file.
void SaveValues(QSettings& settings, const RememberedValues& values);
// Writes every value into the program's settings file; a file there that
// could not be parsed is replaced (QSettings never writes over one).
void WriteSettings(const RememberedValues& values);
// The one log line for what went wrong, or "" when nothing did.
QString RestoreLogLine(const QString& fileName, const RestoreOutcome& outcome);
