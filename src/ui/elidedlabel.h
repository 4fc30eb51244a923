#pragma once

#include <QLabel>

// A one-line label that never asks its layout for the width of its text: a
// text wider than the label loses its middle to "…", so that both ends (a
// name's start, its number and extension) stay in sight, while text() keeps
// all of it. A text that fits is shown (and selected) as a plain label shows it.
class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool Elided() const;

protected:
    // A cut text shows whole in the label's tool tip.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
