#pragma once

#include <QMainWindow>

// The main window (placeholder until its controls are built).
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};
