#include "app/commandline.h"
#include "platform/largeblocks.h"
#include "ui/aboutunit.h"
#include "ui/appicon.h"
#include "ui/unit1.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {
QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int Print(const CommandLine& line)
{
    const bool failed = line.What == CommandLine::Action::Fail;
    std::fputs(line.Text.toLocal8Bit().constData(), failed ? stderr : stdout);
    return failed ? 2 : 0;
}
} // namespace

int main(int argc, char** argv)
{
    ServeLargeBlocksByMapping();
    QCoreApplication::setApplicationName(QStringLiteral("zanvero"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZANVERO_VERSION));
    // --help and --version answer before the window system is asked for.
    CommandLine line = ParseCommandLine(ArgumentsOf(argc, argv));
    if (line.What == CommandLine::Action::ShowHelp || line.What == CommandLine::Action::ShowVersion)
        return Print(line);
    QApplication app(argc, argv);
    // Qt takes its own options (-platform, -style, ...) out of the arguments.
    line = ParseCommandLine(QApplication::arguments());
    if (line.What != CommandLine::Action::Start)
        return Print(line);
    QGuiApplication::setDesktopFileName(DesktopId());
    QApplication::setWindowIcon(AppIcon());
    // The first window made is the main window: closing it ends the program.
    TForm1 form;
    TAboutForm hiddenAbout;
    form.OpenPaths(line.Paths);
    form.show();
    QTimer::singleShot(0, &form, &TForm1::OfferUnfinishedRun);
    return QApplication::exec();
}
