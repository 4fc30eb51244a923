/*
 * Turns the program's arguments into a CommandLine. A parse error gives Fail with the error text
 * and a hint. Help or help-all gives ShowHelp with the help text, and version gives ShowVersion
 * with the version line. Otherwise What keeps its default and the positional paths are returned.
 * Nothing is printed here; Text is left for the caller.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {
void Describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Zanvero Photo Renamer: gives a batch of photographs new numbered names.\n"
        "A FOLDER is shown in the folder tree; FILEs are queued for renaming\n"
        "and the first one's folder is shown."));
    parser.addPositionalArgument(QStringLiteral("paths"), QStringLiteral("Folder to show or files to queue."),
                                 QStringLiteral("[FOLDER | FILE...]"));
}

// The parser names the program by the path it was started as, or by a
// placeholder before the application object exists; the usage line names
// the command as it is typed.
QString WithProgramName(QString help)
{
    const QString usage = QStringLiteral("Usage: ");
    const qsizetype end = help.indexOf(QStringLiteral(" [options]"));
    // "Usage: /usr/bin/zanvero [options] ..." has the span between "Usage: " and " [options]"
    // replaced by "zanvero". It is left as is when " [options]" is missing or the span is empty.
    if (help.startsWith(usage) && end > usage.size())
        help.replace(usage.size(), end - usage.size(), QStringLiteral("zanvero"));
    return help;
}
} // namespace

QString VersionText()
{
    // ZANVERO_VERSION must be a string literal, since it is joined to the text at compile time.
    return QStringLiteral("zanvero " ZANVERO_VERSION);
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    Describe(parser);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    CommandLine line;
    // parse, unlike process, neither prints nor exits, so the caller decides what to show.
    if (!parser.parse(arguments)) {
        line.What = CommandLine::Action::Fail;
        line.Text = parser.errorText() + QStringLiteral("\nTry 'zanvero --help' for more information.\n");
    } else if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        line.What = CommandLine::Action::ShowHelp;
        line.Text = WithProgramName(parser.helpText());
    } else if (parser.isSet(version)) {
        line.What = CommandLine::Action::ShowVersion;
        line.Text = VersionText() + QLatin1Char('\n');
    } else {
        line.Paths = parser.positionalArguments();
    }
    return line;
}
