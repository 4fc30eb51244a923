#include "platform/largeblocks.h"
#include "ui/aboutunit.h"
#include "ui/unit1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    ServeLargeBlocksByMapping();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zanvero"));
    // The first window made is the main window: closing it ends the program.
    TForm1 form;
    TAboutForm hiddenAbout;
    form.show();
    return QApplication::exec();
}
