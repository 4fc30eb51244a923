/*
 * Builds table entries that pair a settings key with a reader and a checking applier for one
 * control, and runs such tables against an INI QSettings file. Restoring applies each present key
 * in table order and collects the keys whose values were refused. Saving writes every Read result
 * and syncs. Each applier checks the type and the range before it touches its control, so a
 * refused value leaves that control as it was.
 */
#include "ui/settings.h"

#include "ui/spinedit.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QSettings>

#include <algorithm>

namespace {
// QSettings reads an INI value back as text; other types only come from
// values written in its own @Variant/@ByteArray forms.
bool IsText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool ReadBool(const QVariant& value, bool& result)
{
    // A Bool comes only from a value written in QSettings' own form. Text must be exactly true or
    // false, so True or 1 is refused.
    if (value.typeId() == QMetaType::Bool) {
        result = value.toBool();
        return true;
    }
    if (!IsText(value))
        return false;
    const QString text = value.toString();
    if (text != QLatin1String("true") && text != QLatin1String("false"))
        return false;
    result = text == QLatin1String("true");
    return true;
}

bool ReadInt(const QVariant& value, int& result)
{
    bool ok = false;
    // For any other type ok stays false and result is left as it was; text that is not a number
    // sets result to 0 but still returns false.
    if (value.typeId() == QMetaType::Int)
        result = value.toInt(&ok);
    else if (IsText(value))
        result = value.toString().toInt(&ok, 10);
    return ok;
}
} // namespace

RememberedValue CheckBoxValue(const QString& key, QAbstractButton* box)
{
    return {key, [box] { return QVariant(box->isChecked()); },
            [box](const QVariant& value) {
                bool checked = false;
                if (!ReadBool(value, checked))
                    return false;
                box->setChecked(checked);
                return true;
            }};
}

RememberedValue TextValue(const QString& key, QLineEdit* edit, bool allowEmpty)
{
    return {key, [edit] { return QVariant(edit->text()); },
            [edit, allowEmpty](const QVariant& value) {
                if (!IsText(value))
                    return false;
                const QString text = value.toString();
                // Text longer than the edit's maximum, or holding a null character, is refused
                // rather than cut short.
                if (text.size() > edit->maxLength() || (text.isEmpty() && !allowEmpty) || text.contains(QChar()))
                    return false;
                edit->setText(text);
                return true;
            }};
}

RememberedValue SpinValue(const QString& key, TSpinEdit* spin)
{
    // The saved number is clamped to the range, so what is written is a value Apply would take
    // back.
    return {key, [spin] { return QVariant(std::clamp(spin->Value(), spin->minimum(), spin->maximum())); },
            [spin](const QVariant& value) {
                int number = 0;
                if (!ReadInt(value, number) || number < spin->minimum() || number > spin->maximum())
                    return false;
                spin->SetValue(number);
                return true;
            }};
}

RememberedValue ChoiceValue(const QString& key, const QStringList& choices, std::function<QString()> read,
                            std::function<void(const QString&)> apply)
{
    return {key, [read] { return QVariant(read()); },
            [choices, apply](const QVariant& value) {
                // Only an exact member of the list is applied, compared case-sensitively.
                if (!IsText(value) || !choices.contains(value.toString()))
                    return false;
                apply(value.toString());
                return true;
            }};
}

RememberedValue StateValue(const QString& key, std::function<QByteArray()> save,
                           std::function<bool(const QByteArray&)> restore)
{
    return {key, [save] { return QVariant(save()); },
            [restore](const QVariant& value) {
                // restore runs only on a byte array, and its answer decides whether the key counts
                // as refused.
                return value.typeId() == QMetaType::QByteArray && restore(value.toByteArray());
            }};
}

std::unique_ptr<QSettings> OpenSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zanvero"),
                                       QStringLiteral("zanvero"));
}

RestoreOutcome RestoreValues(QSettings& settings, const RememberedValues& values)
{
    RestoreOutcome outcome;
    // A file that could not be read or parsed applies nothing, so every control keeps its start
    // value.
    if (settings.status() != QSettings::NoError) {
        outcome.Unreadable = true;
        return outcome;
    }
    for (const RememberedValue& value : values) {
        // An absent key is neither applied nor counted as refused.
        if (settings.contains(value.Key) && !value.Apply(settings.value(value.Key)))
            outcome.Refused.append(value.Key);
    }
    return outcome;
}

void SaveValues(QSettings& settings, const RememberedValues& values)
{
    for (const RememberedValue& value : values)
        settings.setValue(value.Key, value.Read());
    // sync writes the file now rather than when the QSettings object is destroyed.
    settings.sync();
}

void WriteSettings(const RememberedValues& values)
{
    std::unique_ptr<QSettings> settings = OpenSettings();
    // After the unparsable file is removed, the new object starts empty, so only the keys in this
    // table end up in the file.
    if (settings->status() == QSettings::FormatError) {
        QFile::remove(settings->fileName());
        settings = OpenSettings();
    }
    SaveValues(*settings, values);
}

QString RestoreLogLine(const QString& fileName, const RestoreOutcome& outcome)
{
    // RestoreValues returns early when the file is unreadable, so Refused is then empty and this
    // case never hides refused keys.
    if (outcome.Unreadable)
        return QStringLiteral("Cannot read the settings file ") + fileName + QStringLiteral("; the start settings are used");
    if (!outcome.Refused.isEmpty())
        return QStringLiteral("Settings out of range or unreadable in ") + fileName + QStringLiteral(", start values used: ")
               + outcome.Refused.join(QStringLiteral(", "));
    return {};
}
