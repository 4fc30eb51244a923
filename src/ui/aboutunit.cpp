/*
 * Builds the About dialog in code from fixed design positions scaled to the desktop font. The
 * constructor measures a scale factor. BuildControls creates the OK button, a group box of five
 * labels, four licence lines and a separator, and PlaceControls sets their geometry from design
 * pixels through Px. FormShow fills the group box texts on every show and recentres them. A left
 * click on the address label, caught by the event filter, opens that address with the desktop's
 * handler.
 */
#include "ui/aboutunit.h"

#include "ui/globals.h"
#include "ui/helprouter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

#ifndef ZANVERO_HOMEPAGE
// An empty build-time value makes HomePageAddress fall back to a local file address.
#define ZANVERO_HOMEPAGE ""
#endif

namespace {
const char* const WarningLines[4] = {
    "This program is free software: you may redistribute it",
    "and modify it under the GNU General Public License,",
    "version 3 or (at your option) any later version. It comes",
    "with ABSOLUTELY NO WARRANTY, to the extent permitted by law.",
};
const int WarningTops[4] = {168, 184, 200, 216};
const int GroupRows[5] = {16, 40, 56, 72, 96};  // Label3, Label15, Label12, Label13, Label14

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

QString HomePageAddress()
{
    // A configured address wins; otherwise a file URL of the manual path derived from the
    // executable's path.
    const QString configured = QStringLiteral(ZANVERO_HOMEPAGE);
    if (!configured.isEmpty())
        return configured;
    return QUrl::fromLocalFile(ManualPath(QCoreApplication::applicationFilePath())).toString();
}

int CentredLeft(int frameWidth, int itemWidth)
{
    // For example, a 330-pixel frame and a 200-pixel label give 65.
    return (frameWidth - itemWidth) / 2;
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The design's 8-point font had 13-pixel lines; the desktop's may be larger.
    Scale = std::max(1.0, fontMetrics().height() / 13.0);
    BuildControls();
    PlaceControls();
}

int TAboutForm::Px(int designPixels) const
{
    // Rounds half up. For example, a 16-pixel line gives Scale 16/13, and Px(24) = int(29.54 +
    // 0.5) = 30. Scale is never below 1, so the layout never shrinks.
    return int(designPixels * Scale + 0.5);
}

void TAboutForm::BuildControls()
{
    Button1 = new QPushButton(tr("&Ok"), this);  // first in the tab order
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label3 = MakeLabel(GroupBox1, "Label3");
    QFont title = Label3->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.25);
    Label3->setFont(title);
    Label15 = MakeLabel(GroupBox1, "Label15");
    QFont bold = Label15->font();
    bold.setBold(true);
    Label15->setFont(bold);
    Label12 = MakeLabel(GroupBox1, "Label12");
    Label13 = MakeLabel(GroupBox1, "Label13", tr("Free software under the GNU GPL v3 or later"));
    Label14 = MakeLabel(GroupBox1, "Label14");
    QPalette link = Label14->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    Label14->setPalette(link);
    QFont underlined = Label14->font();
    underlined.setUnderline(true);
    Label14->setFont(underlined);
    Label14->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so clicks on the address label are caught through eventFilter.
    Label14->installEventFilter(this);
    for (QLabel* label : {Label3, Label12, Label13})
        label->setAlignment(Qt::AlignHCenter);

    for (int i = 0; i < 4; ++i)
        Warning[i] = MakeLabel(this, QByteArray("Label" + QByteArray::number(8 + i)).constData(),
                               tr(WarningLines[i]));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
}

// The design's places, widened when the warning lines need more room.
void TAboutForm::PlaceControls()
{
    int widest = 0;
    for (QLabel* line : Warning) {
        line->adjustSize();
        widest = std::max(widest, line->width());
    }
    // The dialog is at least 378 design pixels wide, or the widest warning line plus 32 design
    // pixels on each side. For example, at scale 1 a 350-pixel line gives 414.
    const int width = std::max(Px(378), Px(32) + widest + Px(32));
    const int frameWidth = width - 2 * Px(24);
    GroupBox1->setGeometry(Px(24), Px(24), frameWidth, Px(129));
    QLabel* rows[5] = {Label3, Label15, Label12, Label13, Label14};
    for (int i = 0; i < 5; ++i) {
        rows[i]->adjustSize();
        // x is 0 here; FormShow recentres each label once its text is set.
        rows[i]->move(0, Px(GroupRows[i]));
    }
    for (int i = 0; i < 4; ++i)
        Warning[i]->move(Px(32), Px(WarningTops[i]));
    // The separator stays 2 pixels high at any scale.
    Panel1->setGeometry(Px(24), Px(240), frameWidth, 2);
    Button1->setGeometry(width - Px(24) - Px(89), Px(248), Px(89), Px(33));
    setFixedSize(width, Px(291));
}

void TAboutForm::showEvent(QShowEvent* event)
{
    // FormShow runs on each show, before the base handler, so the texts are set and centred before
    // the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutForm::FormShow()
{
    Label3->setText(ProductTitle);
    Label15->setText(tr("Version %1").arg(QStringLiteral(ZANVERO_VERSION)));
    Label12->setText(tr("\u00A9 2026 The Zanvero developers"));
    Label14->setText(HomePageAddress());
    for (QLabel* label : {Label3, Label12, Label13, Label14, Label15}) {
        label->adjustSize();
        // Centring uses the width adjustSize just gave for the new text; y stays as PlaceControls
        // set it.
        label->move(CentredLeft(GroupBox1->width(), label->width()), label->y());
    }
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label14 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label14Click();
        // Returning true consumes the release, so the label does not process it further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::Label14Click()
{
    // The label's text is used as the address as it stands.
    QDesktopServices::openUrl(QUrl(Label14->text()));
}
