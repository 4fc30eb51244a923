#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QFrame;

// The About box: product title, version, ownership, rights notice, home-page
// link and a four-line warranty notice, with an "&Ok" button.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;  // runs FormShow
    bool eventFilter(QObject* watched, QEvent* event) override;  // Label14's clicks

private:
    void FormShow();
    void Label14Click();
    void BuildControls();
    void PlaceControls();
    int Px(int designPixels) const;

    double Scale = 1.0;  // design pixels to pixels of the desktop's font
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Warning[4] = {};  // Label8 .. Label11
    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
};

// The home-page address: the one set at configure time (ZANVERO_HOMEPAGE), or
// else the file URL of the manual beside the executable.
QString HomePageAddress();
// The left edge that centres an item in a frame, halved toward zero: an item
// wider than the frame gets a negative left and is clipped on both sides.
int CentredLeft(int frameWidth, int itemWidth);
