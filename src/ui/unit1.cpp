#include "ui/unit1.h"

#include "ui/globals.h"

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProductTitle);
    resize(847, 656);
}
