#pragma once

#include <QDialog>

// The About box: product title, version, ownership, rights notice, home-page
// link and a four-line warranty notice, with an "&Ok" button.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;  // runs FormShow

private:
    void FormShow();
    void Label14Click();
};
