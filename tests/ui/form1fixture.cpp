/*
 * Runs each test's main window against a fresh temporary home folder and swaps the window's dialog
 * hooks for lambdas that record what was asked and answer from the fixture's public fields. SetUp
 * points HOME and the QSettings user path into that folder before any window exists. Form() builds
 * the window lazily, so a test can seed the folder first, and then waits for its first listing.
 * The WaitFor helpers turn the event loop until a busy flag clears, and the query helpers reach
 * controls by objectName through Find, which throws on a missing name.
 */
#include "form1fixture.h"

#include "ui/imageenview.h"


#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QSettings>

#include <functional>

void Form1Test::SetUp()
{
    ASSERT_TRUE(home_.isValid());
    // The fixture makes and destroys windows many times in one process, so closing one must not
    // end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    // Kept so that TearDown can put HOME back after the test.
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home_.path()));
    // QSettings reads its folder once per process; each test gets its own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ConfigFolder());
    DialogHooks& hooks = Dialogs();
    // Each question is logged as caption|text and answered with whatever Answer holds at that
    // moment, so a test may change Answer between clicks.
    hooks.Question = [this](QWidget*, const QString& caption, const QString& text) {
        Questions.append(caption + QLatin1Char('|') + text);
        return Answer;
    };
    hooks.Message = [this](QWidget*, const QString&, const QString& text) { Messages.append(text); };
    hooks.Critical = [this](QWidget*, const QString& caption, const QString& text) {
        Errors.append(caption + QLatin1Char('|') + text);
    };
    hooks.ChooseFolder = [this](QWidget*, const QString& title, const QString& start) {
        ChooserTitles.append(title);
        ChooserStarts.append(start);
        return ChosenFolder;
    };
    // Reports success, so the window goes on as if the link had opened.
    hooks.OpenUrl = [this](const QUrl& url) {
        Opened.append(url);
        return true;
    };
}

void Form1Test::TearDown()
{
    // The window is destroyed before the hooks are reset and HOME is restored, so anything it does
    // while closing still meets the test's hooks and folder.
    form_.reset();
    ResetDialogs();
    qputenv("HOME", oldHome_);
}

TForm1& Form1Test::Form()
{
    // WaitForListing calls Form() again, but form_ is already set by then, so it does not recurse.
    if (!form_) {
        form_ = std::make_unique<TForm1>();
        WaitForListing();
    }
    return *form_;
}

namespace {
// Turns the event loop until `busy` says false, for half a minute at most.
bool WaitWhile(const std::function<bool()>& busy)
{
    QElapsedTimer waited;
    waited.start();
    // Each pass serves events for at most 20 ms, so the 30000 ms limit is checked often.
    while (busy() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // busy is asked once more, so a state that ended during the last pass counts as success.
    return !busy();
}
} // namespace

bool Form1Test::WaitForWork()
{
    return WaitWhile([this] { return Form().Working(); });
}

bool Form1Test::WaitForListing()
{
    return WaitWhile([this] { return Form().Listing(); });
}

bool Form1Test::WaitForPicture()
{
    auto* view = Find<TImageEnView>("ImageEnView1");
    return WaitWhile([view] { return view->Loading(); });
}

QString Form1Test::TabCaption(const char* pages, const char* sheet)
{
    auto* tabs = Find<QTabWidget>(pages);
    // indexOf gives -1 when the sheet is not a page of these tabs, and tabText then returns an
    // empty string.
    return tabs->tabText(tabs->indexOf(Find<QWidget>(sheet)));
}

QStringList Form1Test::LogLines()
{
    const QString text = Find<QPlainTextEdit>("logMemo")->toPlainText();
    // An empty memo gives no lines, where split would give one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void Form1Test::SelectFolder(const QString& path)
{
    QObject* tree = Find<QObject>("OrtusShellTreeView1");
    bool found = false;
    // SelectPath is reached through the meta-object, so invokeMethod fails if the name or
    // signature does not match; found says whether the path was in the tree.
    ASSERT_TRUE(QMetaObject::invokeMethod(tree, "SelectPath", Q_RETURN_ARG(bool, found), Q_ARG(QString, path)));
    ASSERT_TRUE(found) << path.toStdString();
    ASSERT_TRUE(WaitForListing());
}

void Form1Test::SelectRows(const char* view, const QList<int>& rows)
{
    auto* list = Find<QAbstractItemView>(view);
    QItemSelection selection;
    for (int row : rows)
        selection.select(list->model()->index(row, 0), list->model()->index(row, list->model()->columnCount() - 1));
    // ClearAndSelect drops any earlier selection, so an empty rows list just clears it.
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QStringList Form1Test::Column(const char* view, int column)
{
    const QAbstractItemModel* model = Find<QAbstractItemView>(view)->model();
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row)
        cells.append(model->index(row, column).data().toString());
    return cells;
}
