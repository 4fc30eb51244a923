#pragma once

#include <QSpinBox>

#include <cstdint>

// An integer spin field that reads like the text the user is typing: Value()
// is the text as a decimal integer, even outside the range or negative, and 1
// when the text is no 32-bit integer (empty, a lone "-"). Losing the focus
// pulls the value into the range; the arrows never leave it. Changed() fires
// on every change of the text, by typing or by program.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    std::int32_t Value() const;
    void SetValue(std::int32_t value);

    void stepBy(int steps) override;

Q_SIGNALS:
    void Changed();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // QSpinBox rewrites its text with the text's signals blocked; this fires
    // Changed() for every text that differs from the last one seen.
    void NoteText();

    QString lastText_;
};

// The reading rule on its own: the text as a decimal integer, else 1.
std::int32_t SpinTextValue(const QString& text);
