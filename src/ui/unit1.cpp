#include "ui/unit1.h"

#include "platform/largeblocks.h"
#include "platform/platformerror.h"
#include "ui/dialoghooks.h"
#include "ui/globals.h"
#include "ui/shelltreeview.h"
#include "ui/takenfeeder.h"
#include "ui/worksession.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <exception>

QString DefaultOutputFolder()
{
    return QDir::homePath() + QStringLiteral("/olstrade");
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      lister_([this](const ListingRequest& request, std::vector<FileRow> rows) { ListingArrived(request, std::move(rows)); })
{
    BuildForm1(this, ui_);
    WireWork();
    WireViews();
    WireTaken();
    WireControls();
    WireUndo();
    resize(847, 656);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The tree selects the home folder as it fills; ListingEnabled is still
    // false then, so that selection lists nothing.
    ui_.OrtusShellTreeView1->Fill();
    FormCreate();
    RestoreSettings();
    InstallDropHandler();
}

TForm1::~TForm1()
{
    taken_.reset();
    session_.reset(); // cancels the work and waits for it
    // The controls outlive the models and the log below; they must not call
    // back into a window that is being taken apart.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    delete takeCentralWidget();
    ExampleExt.clear();
    CurrentFolder.clear();
    ListingEnabled = false;
}

void TForm1::FormCreate()
{
    ui_.filterEdit->setText(QStringLiteral("*.*"));
    ExampleExt = QStringLiteral(".dat");
    const QString output = DefaultOutputFolder();
    // Start-up goes on when the folder cannot be made, so that the window
    // stays usable with another output folder.
    Guard([&] { MakeOutputFolder(output); });
    ui_.Edit3->setText(output);
    setWindowTitle(ProductTitle);
    CurrentFolder.clear();
    ListingEnabled = true;
    UpdateExamples();
    UpdateUndoAction();
}

void TForm1::MakeOutputFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw PlatformError(QStringLiteral("Cannot create ") + folder);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (closeConfirmed_ || !FormClose()) {
        if (closeConfirmed_)
            SaveSettings();
        event->setAccepted(closeConfirmed_);
        return;
    }
    // Work under way stops after its current file and closes the window
    // once its closing steps are done.
    if (session_->Busy()) {
        closeAfterWork_ = true;
        cancelButtonClick();
        event->ignore();
        return;
    }
    SaveSettings();
    event->accept();
}

bool TForm1::FormClose()
{
    return Dialogs().Question(this, QStringLiteral("Confirm"), QStringLiteral("Do you want to exit ?")) ==
           QMessageBox::Yes;
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::Guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const PlatformError& error) {
        ShowError(error.Message());
    } catch (const std::exception& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    FlushLog();
}

void TForm1::ShowError(const QString& message)
{
    Dialogs().Critical(this, ProductTitle, message + QLatin1Char('.'));
}

// The lines a handler logged arrive at the end of the box in one change.
// They are no undo step, so that Ctrl+Z never takes a report away; since a
// document's undo history has no gaps, the user's earlier edits can no
// longer be undone once lines have arrived after them.
void TForm1::FlushLog()
{
    if (log_.HasPending()) {
        QTextDocument* document = ui_.logMemo->document();
        const QString text = log_.TakePendingText();
        document->setUndoRedoEnabled(false);
        ui_.logMemo->appendPlainText(text);
        document->setUndoRedoEnabled(true);
        // The document grows its arrays step by step: many lines leave the smaller ones freed behind.
        constexpr qsizetype LongText = 1 << 20;
        if (text.size() >= LongText)
            ReturnFreeMemory();
    }
    if (log_.TimerEnabled() && !ui_.logTimer->isActive())
        ui_.logTimer->start();
}

void TForm1::logTimerTimer()
{
    const QString caption = log_.Tick();
    ui_.PageControl1->setTabText(ui_.PageControl1->indexOf(ui_.TabSheet3), caption);
    if (!log_.TimerEnabled())
        ui_.logTimer->stop();
}

void TForm1::ToolButton12Click()
{
    log_.Clear();
    ui_.logMemo->clear();
}
