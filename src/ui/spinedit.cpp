/*
 * Extends QSpinBox so that callers read the typed text rather than the box's own value. validate
 * lets any sign and digits through, Value and valueFromText parse the text with SpinTextValue, and
 * SetValue, stepBy and focusOutEvent bring the number into the range. NoteText compares the text
 * with lastText_, so Changed fires once for each distinct text.
 */
#include "ui/spinedit.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

std::int32_t SpinTextValue(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 1;
}

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::NoteText);
    connect(this, &QSpinBox::textChanged, this, &TSpinEdit::NoteText);
    lastText_ = lineEdit()->text();
}

void TSpinEdit::NoteText()
{
    const QString text = lineEdit()->text();
    if (text == lastText_)
        return;
    lastText_ = text;
    Q_EMIT Changed();
}

std::int32_t TSpinEdit::Value() const
{
    return SpinTextValue(lineEdit()->text());
}

void TSpinEdit::SetValue(std::int32_t value)
{
    const int bounded = std::clamp(value, minimum(), maximum());
    setValue(bounded);
    // QSpinBox leaves the text alone when its own value has not changed, which
    // happens when the typed text lies outside the range.
    const QString text = QString::number(bounded);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    NoteText();
}

void TSpinEdit::stepBy(int steps)
{
    // Value() can lie outside the range, so it is clamped before stepping: with range 1..10 and
    // text "50", one step up gives 11, clamped to 10. The 64-bit sum keeps a step from the 32-bit
    // maximum from overflowing.
    const qint64 next = static_cast<qint64>(std::clamp(Value(), minimum(), maximum())) + steps;
    SetValue(static_cast<std::int32_t>(std::clamp<qint64>(next, minimum(), maximum())));
    selectAll();
}

QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    // A sign and digits may be typed freely; the range is applied on leaving.
    static const QRegularExpression typed(QStringLiteral("^-?[0-9]*$"));
    return typed.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

int TSpinEdit::valueFromText(const QString& text) const
{
    return SpinTextValue(text);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    // Read before the base handler, which may rewrite the text, so that the number the user typed
    // is the one clamped.
    const std::int32_t value = Value();
    QSpinBox::focusOutEvent(event);
    SetValue(value);
    NoteText();
}
