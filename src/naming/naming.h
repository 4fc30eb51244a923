#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Where a run puts the renamed files.
enum class RenameMode { RenameInPlace, CopyToOutput };

// The user's naming choices, read afresh from the window's controls whenever
// they are needed; nothing here keeps a copy between operations.
struct NamingOptions {
    QString Prefix;
    QString Separator;           // "-", "_" or empty
    bool AddDate = false;
    std::int32_t Start = 1;
    std::int32_t Increment = 1;
    std::int32_t MinDigits = 1;
    RenameMode Mode = RenameMode::RenameInPlace;
    QString OutputDir;
    bool ClearLogFirst = false;
    // Files of one shot (see ShotBaseOf) take one number and keep their own
    // extension chains.
    bool KeepCompanions = false;
};

// The separator of the two check boxes: "-" wins when both are checked.
QString SeparatorOf(bool dashChecked, bool underscoreChecked);

QString PrefixPart(const QString& prefix, const QString& separator);
QString DatePart(const QString& stamp, const QString& separator, bool addDate);
// Start + Increment * (k - 1) in wrapping 32-bit arithmetic, zero-filled to
// MinDigits characters (a minus sign counts as one).
QString NumberPart(std::int32_t start, std::int32_t increment, std::int32_t minDigits, std::int32_t k);
QString RepeatText(int count, const QString& text);
QString NameStem(const NamingOptions& options, const QString& stamp, std::int32_t k);
// NameStem + "." + ExtOfName(oldName): the new file name of the k-th entry.
QString NewFileName(const NamingOptions& options, const QString& stamp, std::int32_t k,
                    const QString& oldName);

// The fixed stamp that the naming examples show.
inline constexpr const char* ExampleStamp = "20090628";
// The three example texts for k = 1, 2, 3 with the example stamp and extension.
std::array<QString, 3> ExampleTexts(const NamingOptions& options, const QString& exampleExt);
