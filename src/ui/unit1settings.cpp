// The values the main window remembers between runs, and when it reads and
// writes them. Add a remembered control with one line in RememberedTable().
#include "ui/unit1.h"

#include "ui/columnfit.h"
#include "ui/globals.h"
#include "ui/listview.h"
#include "ui/settings.h"
#include "ui/shelltreeview.h"
#include "ui/spinedit.h"
#include "ui/worksession.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>

namespace {
// The splitter's state is kept as the bytes from saveState. Success on restore is whatever
// restoreState reports.
RememberedValue SplitterValue(const QString& key, QSplitter* splitter)
{
    return StateValue(key, [splitter] { return splitter->saveState(); },
                      [splitter](const QByteArray& state) { return splitter->restoreState(state); });
}

// Column widths and the sort column of a list. Restoring the header
// announces its sort indicator, which sorts the list as a header click does.
RememberedValue HeaderValue(const QString& key, QHeaderView* header)
{
    return StateValue(key, [header] { return header->saveState(); },
                      [header](const QByteArray& state) { return header->restoreState(state); });
}

// The columns whose widths the user has set, as "0,5"; the others fit each listing.
RememberedValue UserSizedValue(const QString& key, ColumnFitter* fitter, int columnCount)
{
    // Saves the user-sized columns joined by commas, for example columns 0 and 5 as "0,5". An
    // empty set is saved as an empty string.
    return {key,
            [fitter] {
                QStringList numbers;
                for (int column : fitter->UserSized())
                    numbers.append(QString::number(column));
                return QVariant(numbers.join(QLatin1Char(',')));
            },
            [fitter, columnCount](const QVariant& value) {
                // A restore is refused unless the value is a string and every part is an integer
                // in 0 to columnCount-1. With 4 columns, "1,7" is refused. SetUserSized runs only
                // after every part has passed, so a refused value leaves the fitter as it was.
                // Empty parts are skipped, so "" restores no columns and "0,,2" restores 0 and 2.
                if (value.typeId() != QMetaType::QString)
                    return false;
                QList<int> columns;
                for (const QString& number : value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    bool ok = false;
                    const int column = number.toInt(&ok);
                    if (!ok || column < 0 || column >= columnCount)
                        return false;
                    columns.append(column);
                }
                fitter->SetUserSized(columns);
                return true;
            }};
}

// The two separator boxes as one value: "", "-" or "_".
RememberedValue SeparatorValue(QCheckBox* dash, QCheckBox* underscore)
{
    // When saving, the dash wins if both boxes are checked. On restore, each box is set from the
    // text, so "" clears both.
    return ChoiceValue(
        QStringLiteral("Naming/Separator"), {QString(), QStringLiteral("-"), QStringLiteral("_")},
        [=] { return dash->isChecked() ? QStringLiteral("-") : underscore->isChecked() ? QStringLiteral("_") : QString(); },
        [=](const QString& text) {
            dash->setChecked(text == QLatin1String("-"));
            underscore->setChecked(text == QLatin1String("_"));
        });
}

RememberedValue ModeValue(QRadioButton* inPlace, QRadioButton* copy)
{
    // Any mode other than copy is saved as "rename". On restore, only "copy" checks the copy
    // button; any other text checks in-place.
    return ChoiceValue(
        QStringLiteral("Run/Mode"), {QStringLiteral("rename"), QStringLiteral("copy")},
        [=] { return copy->isChecked() ? QStringLiteral("copy") : QStringLiteral("rename"); },
        [=](const QString& text) { (text == QLatin1String("copy") ? copy : inPlace)->setChecked(true); });
}
} // namespace

// Both RestoreSettings and SaveSettings build the table from here, so each key is read and written
// against the same control. The table holds pointers to the current widgets and is built anew on
// each call.
RememberedValues TForm1::RememberedTable()
{
    Form1Ui& ui = ui_;
    RememberedValues table = {
        TextValue(QStringLiteral("Naming/Prefix"), ui.Edit2),
        SeparatorValue(ui.CheckBox2, ui.CheckBox4),
        CheckBoxValue(QStringLiteral("Naming/AddDate"), ui.CheckBox1),
        SpinValue(QStringLiteral("Naming/Start"), ui.SpinEdit1),
        SpinValue(QStringLiteral("Naming/Increment"), ui.SpinEdit2),
        SpinValue(QStringLiteral("Naming/MinDigits"), ui.SpinEdit3),
        CheckBoxValue(QStringLiteral("Naming/ClearLogFirst"), ui.CheckBox3),
        CheckBoxValue(QStringLiteral("Naming/KeepCompanions"), ui.CheckBox5),
        ModeValue(ui.RadioButton2, ui.RadioButton3),
        TextValue(QStringLiteral("Run/OutputFolder"), ui.Edit3, false),
        TextValue(QStringLiteral("Folders/Filter"), ui.filterEdit),
        TreeFolderValue(),
        StateValue(QStringLiteral("Window/Geometry"), [this] { return saveGeometry(); },
                   [this](const QByteArray& state) { return restoreGeometry(state); }),
    };
    // The splitters are found by the object names given when the window was built. Their keys
    // become "Window/Splitter1" and so on, so renaming a splitter changes its key.
    for (const char* name : {"Splitter1", "Splitter2", "Splitter3"})
        table.push_back(SplitterValue(QStringLiteral("Window/") + QLatin1String(name),
                                      findChild<QSplitter*>(QLatin1String(name))));
    table.push_back(HeaderValue(QStringLiteral("Lists/folderListView"), ui.folderListView->horizontalHeader()));
    table.push_back(HeaderValue(QStringLiteral("Lists/readyListView"), ui.readyListView->horizontalHeader()));
    // The column count is read from the header when the table is built. It bounds the column
    // numbers the restore will accept.
    table.push_back(UserSizedValue(QStringLiteral("Lists/folderListViewUserSized"), folderFit_,
                                   ui.folderListView->horizontalHeader()->count()));
    table.push_back(UserSizedValue(QStringLiteral("Lists/readyListViewUserSized"), readyFit_,
                                   ui.readyListView->horizontalHeader()->count()));
    return table;
}

// The folder of the last listing; none when nothing was listed, so that a
// start without one lists nothing, as the first start does.
RememberedValue TForm1::TreeFolderValue()
{
    // Saves "" when nothing has been listed. On restore, an empty string counts as success without
    // listing anything. Any other folder succeeds only if ShowFolder can select it, which fails
    // while work runs.
    auto* tree = ui_.OrtusShellTreeView1;
    return {QStringLiteral("Folders/Tree"), [tree] { return QVariant(CurrentFolder.isEmpty() ? QString() : tree->SelectedPath()); },
            [this](const QVariant& value) {
                if (value.typeId() != QMetaType::QString)
                    return false;
                return value.toString().isEmpty() || ShowFolder(value.toString());
            }};
}

// RestoreLogLine may give an empty line, and then nothing is logged. After the values are
// restored, the output folder is created unless it is still the default one.
void TForm1::RestoreSettings()
{
    Guard([this] {
        const std::unique_ptr<QSettings> settings = OpenSettings();
        const RestoreOutcome outcome = RestoreValues(*settings, RememberedTable());
        const QString line = RestoreLogLine(settings->fileName(), outcome);
        if (!line.isEmpty())
            log_.AddLog(line);
        if (ui_.Edit3->text() != DefaultOutputFolder())
            MakeOutputFolder(ui_.Edit3->text());
    });
}

// Writes through a fresh table, so it writes the same keys that RestoreSettings reads.
void TForm1::SaveSettings()
{
    WriteSettings(RememberedTable());
}

// Returns false while work runs or when the tree cannot select the folder; otherwise true, even if
// the listing itself is skipped.
bool TForm1::ShowFolder(const QString& folder)
{
    if (session_->Busy())
        return false;
    auto* tree = ui_.OrtusShellTreeView1;
    const QString before = tree->SelectedPath();
    if (!tree->SelectPath(folder))
        return false;
    // Selecting the folder that is selected already changes nothing in the
    // tree, so it is listed here.
    if (tree->SelectedPath() == before)
        LoadFolder(before);
    return true;
}
