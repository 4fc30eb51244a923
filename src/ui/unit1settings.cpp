// The values the main window remembers between runs, and when it reads and
// writes them. Add a remembered control with one line in RememberedTable().
#include "ui/unit1.h"

#include "ui/globals.h"
#include "ui/listview.h"
#include "ui/settings.h"
#include "ui/shelltreeview.h"
#include "ui/spinedit.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>

namespace {
RememberedValue SplitterValue(const QString& key, QSplitter* splitter)
{
    return StateValue(key, [splitter] { return splitter->saveState(); },
                      [splitter](const QByteArray& state) { return splitter->restoreState(state); });
}

RememberedValue HeaderValue(const QString& key, QHeaderView* header)
{
    return StateValue(key, [header] { return header->saveState(); },
                      [header](const QByteArray& state) { return header->restoreState(state); });
}
} // namespace

RememberedValues TForm1::RememberedTable()
{
    Form1Ui& ui = ui_;
    const auto separator = [&ui] {
        return ui.CheckBox2->isChecked() ? QStringLiteral("-") : ui.CheckBox4->isChecked() ? QStringLiteral("_") : QString();
    };
    const auto setSeparator = [&ui](const QString& text) {
        ui.CheckBox2->setChecked(text == QLatin1String("-"));
        ui.CheckBox4->setChecked(text == QLatin1String("_"));
    };
    const auto mode = [&ui] { return ui.RadioButton3->isChecked() ? QStringLiteral("copy") : QStringLiteral("rename"); };
    const auto setMode = [&ui](const QString& text) {
        (text == QLatin1String("copy") ? ui.RadioButton3 : ui.RadioButton2)->setChecked(true);
    };
    RememberedValues table = {
        TextValue(QStringLiteral("Naming/Prefix"), ui.Edit2),
        ChoiceValue(QStringLiteral("Naming/Separator"), {QString(), QStringLiteral("-"), QStringLiteral("_")},
                    separator, setSeparator),
        CheckBoxValue(QStringLiteral("Naming/AddDate"), ui.CheckBox1),
        SpinValue(QStringLiteral("Naming/Start"), ui.SpinEdit1),
        SpinValue(QStringLiteral("Naming/Increment"), ui.SpinEdit2),
        SpinValue(QStringLiteral("Naming/MinDigits"), ui.SpinEdit3),
        CheckBoxValue(QStringLiteral("Naming/ClearLogFirst"), ui.CheckBox3),
        ChoiceValue(QStringLiteral("Run/Mode"), {QStringLiteral("rename"), QStringLiteral("copy")}, mode, setMode),
        TextValue(QStringLiteral("Run/OutputFolder"), ui.Edit3, false),
        TextValue(QStringLiteral("Folders/Filter"), ui.filterEdit),
        TreeFolderValue(),
        StateValue(QStringLiteral("Window/Geometry"), [this] { return saveGeometry(); },
                   [this](const QByteArray& state) { return restoreGeometry(state); }),
    };
    for (const char* name : {"Splitter1", "Splitter2", "Splitter3"})
        table.push_back(SplitterValue(QStringLiteral("Window/") + QLatin1String(name),
                                      findChild<QSplitter*>(QLatin1String(name))));
    table.push_back(HeaderValue(QStringLiteral("Lists/folderListView"), ui.folderListView->horizontalHeader()));
    table.push_back(HeaderValue(QStringLiteral("Lists/readyListView"), ui.readyListView->horizontalHeader()));
    return table;
}

// The folder of the last listing; none when nothing was listed, so that a
// start without one lists nothing, as the first start does.
RememberedValue TForm1::TreeFolderValue()
{
    auto* tree = ui_.OrtusShellTreeView1;
    return {QStringLiteral("Folders/Tree"), [tree] { return QVariant(CurrentFolder.isEmpty() ? QString() : tree->SelectedPath()); },
            [this](const QVariant& value) {
                if (value.typeId() != QMetaType::QString)
                    return false;
                return value.toString().isEmpty() || ShowFolder(value.toString());
            }};
}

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

void TForm1::SaveSettings()
{
    WriteSettings(RememberedTable());
}

bool TForm1::ShowFolder(const QString& folder)
{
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
