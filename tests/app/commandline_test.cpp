/*
 * Checks how ParseCommandLine turns an argument list into an action, a list of paths and a text,
 * with one parameterized test run over a table of cases. It then starts the built program with
 * --version and --help in an environment with no display, and checks the exit code and the start
 * of what the program prints. Each table row is placed after a fixed program path, because the
 * parser receives the whole argument list with the program's own path first.
 */
#include "app/commandline.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <ostream>

namespace {
// One table row holds the arguments, the action and paths the parser must return, and a piece of
// text that its Text must contain; rows that make no demand on the text leave TextHolds empty.
struct CommandLineCase {
    const char* Name;
    QStringList Arguments;  // after the program's name
    CommandLine::Action What;
    QStringList Paths;
    const char* TextHolds;
};

// ShortHelpWinsOverPaths is a worked case: "/tmp" followed by "-h" gives ShowHelp and no paths. In
// APathAfterDoubleDash, the "--" turns the following "--version" into a path instead of an option.
const CommandLineCase CommandLineCases[] = {
    {"NoArguments", {}, CommandLine::Action::Start, {}, ""},
    {"AFolder", {"/home/ann/Pictures"}, CommandLine::Action::Start, {"/home/ann/Pictures"}, ""},
    {"FilesAsGiven", {"a.jpg", "/x/b c.png"}, CommandLine::Action::Start, {"a.jpg", "/x/b c.png"}, ""},
    {"APathAfterDoubleDash", {"--", "--version"}, CommandLine::Action::Start, {"--version"}, ""},
    {"Version", {"--version"}, CommandLine::Action::ShowVersion, {}, "zanvero 2.2\n"},
    {"ShortVersion", {"-v"}, CommandLine::Action::ShowVersion, {}, "zanvero 2.2\n"},
    {"Help", {"--help"}, CommandLine::Action::ShowHelp, {}, "[FOLDER | FILE...]"},
    {"ShortHelpWinsOverPaths", {"/tmp", "-h"}, CommandLine::Action::ShowHelp, {}, "Usage: zanvero"},
    {"UnknownOption", {"--frobnicate"}, CommandLine::Action::Fail, {}, "Unknown option 'frobnicate'"},
};

// gtest calls this to print a parameter in failure messages, so only the row's Name is printed and
// not the bytes of the whole struct.
void PrintTo(const CommandLineCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ACommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ACommandLine, IsReadAsTheTableSays)
{
    const CommandLineCase& c = GetParam();
    // None of the rows expect the program path among Paths, so the parser must leave it out.
    const CommandLine line = ParseCommandLine(QStringList{QStringLiteral("/usr/bin/zanvero")} + c.Arguments);
    // Casting to int makes a mismatch print as a number instead of raw bytes.
    EXPECT_EQ(int(line.What), int(c.What));
    EXPECT_EQ(line.Paths, c.Paths);
    EXPECT_TRUE(line.Text.contains(QString::fromUtf8(c.TextHolds))) << line.Text.toStdString();
}

// The lambda names each generated test after its row, giving names such as
// Table/ACommandLine.IsReadAsTheTableSays/Version; the rows' names are unique and contain only
// letters, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, ACommandLine, testing::ValuesIn(CommandLineCases),
                         [](const testing::TestParamInfo<CommandLineCase>& info) { return info.param.Name; });
} // namespace

// The real program answers --version and --help without a display to open.
TEST(TheProgram, AnswersVersionAndHelpWithoutADisplay)
{
    // The test starts from the caller's environment, removes both display variables and forces the
    // xcb platform, so a program that opened its window before handling these options could not
    // connect to a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("--help")}) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ZANVERO_EXECUTABLE), {option});
        // ASSERT ends the loop if the process runs past 20 s, because its exit code and output
        // would then mean nothing.
        ASSERT_TRUE(program.waitForFinished(20000)) << option.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << option.toStdString();
        // Only the start of standard output is compared, so the help text can grow without
        // breaking this test.
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(option == QLatin1String("--version") ? QStringLiteral("zanvero 2.2\n")
                                                                         : QStringLiteral("Usage: zanvero")))
            << out.toStdString();
    }
}
