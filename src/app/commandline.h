#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for: `zanvero [FOLDER | FILE]...`,
// --help, --version.
struct CommandLine {
    enum class Action { Start, ShowHelp, ShowVersion, Fail };
    Action What = Action::Start;
    QStringList Paths;  // FOLDER and FILE arguments, as given
    QString Text;       // what ShowHelp, ShowVersion and Fail print
};

// Reads the arguments (the program's name first). Needs no application
// object, so that --help and --version work without a display.
CommandLine ParseCommandLine(const QStringList& arguments);

// "zanvero 2.2".
QString VersionText();
