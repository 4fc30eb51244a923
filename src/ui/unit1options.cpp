// The handlers of the "Rename Option" page: the naming examples, the
// separator boxes, the mode buttons and the output folder.
#include "ui/unit1.h"

#include "naming/trim.h"
#include "ui/dialoghooks.h"
#include "ui/globals.h"
#include "ui/spinedit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Built afresh from the controls on every call, so each caller sees the page as it stands now. The
// mode is CopyToOutput only while RadioButton3 is checked; otherwise it is RenameInPlace.
NamingOptions TForm1::ReadOptions() const
{
    NamingOptions options;
    options.Prefix = ui_.Edit2->text();
    options.Separator = SeparatorOf(ui_.CheckBox2->isChecked(), ui_.CheckBox4->isChecked());
    options.AddDate = ui_.CheckBox1->isChecked();
    options.Start = ui_.SpinEdit1->Value();
    options.Increment = ui_.SpinEdit2->Value();
    options.MinDigits = ui_.SpinEdit3->Value();
    options.Mode = ui_.RadioButton3->isChecked() ? RenameMode::CopyToOutput : RenameMode::RenameInPlace;
    options.OutputDir = ui_.Edit3->text();
    options.ClearLogFirst = ui_.CheckBox3->isChecked();
    options.KeepCompanions = ui_.CheckBox5->isChecked();
    return options;
}

void TForm1::UpdateExamples()
{
    // The three examples are built from the full current options and the fixed ExampleExt, one for
    // each label in order.
    const std::array<QString, 3> examples = ExampleTexts(ReadOptions(), ExampleExt);
    ui_.Label5->setText(examples[0]);
    ui_.Label6->setText(examples[1]);
    ui_.Label7->setText(examples[2]);
}

// Each of these handlers only refreshes the examples. Guard wraps each one, so a failure while
// building them does not escape the handler.
void TForm1::Edit2Change() { Guard([this] { UpdateExamples(); }); }
void TForm1::CheckBox1Click() { Guard([this] { UpdateExamples(); }); }
void TForm1::SpinEdit1Change() { Guard([this] { UpdateExamples(); }); }
void TForm1::SpinEdit2Change() { Guard([this] { UpdateExamples(); }); }
void TForm1::SpinEdit3Change() { Guard([this] { UpdateExamples(); }); }

// CheckBox2 and CheckBox4 exclude each other, but both may be clear. For example, if CheckBox4 is
// checked and the user checks CheckBox2, CheckBox4 is cleared before the examples are rebuilt.
void TForm1::CheckBox2Click()
{
    Guard([this] {
        if (ui_.CheckBox2->isChecked())
            ui_.CheckBox4->setChecked(false);
        UpdateExamples();
    });
}

void TForm1::CheckBox4Click()
{
    Guard([this] {
        if (ui_.CheckBox4->isChecked())
            ui_.CheckBox2->setChecked(false);
        UpdateExamples();
    });
}

// Both mode handlers set GroupBox2 from RadioButton3's state, so it comes out right whichever
// button's click arrives. The button text changes only for the button that is now checked.
void TForm1::RadioButton2Click()
{
    ui_.GroupBox2->setVisible(ui_.RadioButton3->isChecked());
    if (ui_.RadioButton2->isChecked())
        ui_.renameButton->setText(QStringLiteral("&Rename"));
}

void TForm1::RadioButton3Click()
{
    ui_.GroupBox2->setVisible(ui_.RadioButton3->isChecked());
    // "&&" shows a literal ampersand, so the label reads "Rename&Copy" with R as the accelerator.
    if (ui_.RadioButton3->isChecked())
        ui_.renameButton->setText(QStringLiteral("&Rename&&Copy"));
}

void TForm1::Edit3Change()
{
    // The output folder is read from Edit3 whenever an operation needs it.
}

// Blanks are trimmed only to pick the starting folder. An empty choice, as on cancel, leaves Edit3
// as it was; otherwise a missing trailing '/' is added, so "/home/u/out" becomes "/home/u/out/".
void TForm1::Button2Click()
{
    Guard([this] {
        // The chooser opens at the output folder while that folder exists.
        const QString output = TrimBlanks(ui_.Edit3->text());
        const QString start = !output.isEmpty() && QFileInfo(output).isDir() ? output : QDir::rootPath();
        const QString chosen = Dialogs().ChooseFolder(this, QStringLiteral("Select Directory"), start);
        if (chosen.isEmpty())
            return;
        ui_.Edit3->setText(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
    });
}

// Opens the folder only when Edit3 is not empty and names an existing folder; otherwise nothing
// happens.
void TForm1::Button1Click()
{
    Guard([this] {
        const QFileInfo folder(ui_.Edit3->text());
        if (!ui_.Edit3->text().isEmpty() && folder.isDir())
            Dialogs().OpenUrl(QUrl::fromLocalFile(folder.absoluteFilePath()));
    });
}
