/*
 * Commits typed numbers when a field loses the focus: the text is parsed, brought into the range
 * and written back in canonical form. Key presses first pass shared helpers that drop unwanted
 * keys and turn Return into a focus loss, so typing and Return share one commit path. A right
 * press sets a flag that makes the next focus loss skip the commit. Both bounds start at 0, so a
 * field needs its range before its first value.
 */
#include "common/widgets/CustomInputWidgets.h"

#include "common/CommonUtilLook.h"
#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool IsReturnKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Integer fields swallow '+' and ',' and give up the focus on Return; false when the key is swallowed.
// Return commits by leaving the field: the focus loss already finishes the edit, so the key goes
// on to the parent without the field's own handling, which would finish it a second time.
// A field that does not hold the focus gets no focus loss, so it keeps its own handling.
bool FinishByReturn(QWidget* field, QKeyEvent* event)
{
    if (!IsReturnKey(event->key()))
        return false;
    // Read before clearFocus, since afterwards hasFocus is false either way.
    const bool focused = field->hasFocus();
    field->clearFocus();
    if (!focused)
        return false;
    event->ignore();
    return true;
}

bool PassIntegerKey(QWidget* field, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Comma)
        return false;
    // The meaning turns round here: FinishByReturn reports a key it has dealt with, this function
    // a key the base class still has to handle.
    return !FinishByReturn(field, event);
}

void NoteRightPress(const QMouseEvent* event, bool& rightButtonPressed)
{
    if (event->button() == Qt::RightButton)
        rightButtonPressed = true;
}

int Clamp(int v, int min, int max)
{
    if (v < min)
        return min;
    if (v > max)
        return max;
    return v;
}

} // namespace

CustomQLineEdit::CustomQLineEdit(QWidget* parent) : QLineEdit(parent) {}

void CustomQLineEdit::SetRange(int min, int max)
{
    // The bounds are kept beside the validator because it lets unfinished text stand: with 10 to
    // 100, a typed 5 can still be there when the focus leaves, and the commit makes it 10.
    minimum = min;
    maximum = max;
    rightButtonPressed = false;
    setValidator(new QIntValidator(min, max, this));
}

void CustomQLineEdit::SetValue(int v)
{
    value = Clamp(v, minimum, maximum);
    setText(QString::number(value));
}

void CustomQLineEdit::mousePressEvent(QMouseEvent* event)
{
    NoteRightPress(event, rightButtonPressed);
    QLineEdit::mousePressEvent(event);
}

void CustomQLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (PassIntegerKey(this, event))
        QLineEdit::keyPressEvent(event);
}

void CustomQLineEdit::focusOutEvent(QFocusEvent* event)
{
    if (!rightButtonPressed)
        SetValue(text().isEmpty() ? value : text().toInt());
    // Cleared on every focus loss, so one right press holds back one commit.
    rightButtonPressed = false;
    // Last, because the base class can emit editingFinished, and its listeners should find the
    // committed value.
    QLineEdit::focusOutEvent(event);
}

CustomQSpinBox::CustomQSpinBox(QWidget* parent) : QSpinBox(parent)
{
    // The editor the spin box made for itself; SetRange puts the typing limits on it and skips
    // them when none was found.
    innerEdit = findChild<QLineEdit*>(QString(), Qt::FindChildrenRecursively);
}

void CustomQSpinBox::SetRange(int min, int max)
{
    minimum = min;
    maximum = max;
    rightButtonPressed = false;
    if (innerEdit) {
        // As many characters as the upper bound has: 3 for 100.
        innerEdit->setMaxLength(int(QString::number(max).size()));
        innerEdit->setValidator(new QIntValidator(min, max, this));
    }
}

void CustomQSpinBox::mousePressEvent(QMouseEvent* event)
{
    NoteRightPress(event, rightButtonPressed);
    QSpinBox::mousePressEvent(event);
}

void CustomQSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (PassIntegerKey(this, event))
        QSpinBox::keyPressEvent(event);
}

void CustomQSpinBox::focusOutEvent(QFocusEvent* event)
{
    if (!rightButtonPressed) {
        const QString typed = text();
        // With 1 to 60 and a stored 20, a typed 90 becomes 60 and an empty text gives 20 again.
        storedValue = Clamp(typed.isEmpty() ? storedValue : typed.toInt(), minimum, maximum);
        setValue(storedValue);
    }
    rightButtonPressed = false;
    QAbstractSpinBox::focusOutEvent(event);
}

CustomQDoubleValidator::CustomQDoubleValidator(QObject* parent) : QDoubleValidator(0, 0, 0, parent)
{
    // The default notation of QDoubleValidator also accepts exponents such as 1e5.
    setNotation(QDoubleValidator::StandardNotation);
}

QValidator::State CustomQDoubleValidator::validate(QString& text, int& position) const
{
    // Tested first, because the base class rates an empty text as Intermediate, not as Acceptable.
    if (emptyAllowed && text.isEmpty())
        return Acceptable;
    // So 12 goes on to the range check, while -1 and 1,2 are refused at once.
    if (decimals() == 0 && bottom() >= 0) {
        for (const QChar c : text) {
            if (!c.isDigit())
                return Invalid;
        }
    }
    return QDoubleValidator::validate(text, position);
}

CustomDoubleQLineEdit::CustomDoubleQLineEdit(QWidget* parent)
    : QLineEdit(parent), validator(new CustomQDoubleValidator(this))
{
    // Field and validator share one locale, so a text is checked with the same decimal sign it is
    // shown with.
    const QLocale locale = LocalizationUtil::DefaultLocale();
    setLocale(locale);
    validator->setLocale(locale);
    setValidator(validator);
    connect(this, &QLineEdit::cursorPositionChanged, this,
            &CustomDoubleQLineEdit::receive_cursorPositionChanged);
}

void CustomDoubleQLineEdit::SetRange(double min, double max)
{
    minimum = min;
    maximum = max;
    // This also sets the validator back to no decimals, so SetDecimals has to come after SetRange.
    validator->setRange(min, max, 0);
}

void CustomDoubleQLineEdit::SetDecimals(int n)
{
    decimals = n;
    validator->setDecimals(n);
}

void CustomDoubleQLineEdit::SetEmptyAllowed(bool allowed)
{
    emptyAllowed = allowed;
    validator->SetEmptyAllowed(allowed);
}

void CustomDoubleQLineEdit::SetKeepPreviousOnOutOfRange(bool keep)
{
    keepPreviousOnOutOfRange = keep;
}

void CustomDoubleQLineEdit::SetValue(double v)
{
    // With 0 to 10 and a last value of 4, a 12 gives 4 when the previous value is kept and 10
    // otherwise.
    if (keepPreviousOnOutOfRange && (v < minimum || v > maximum))
        v = value;
    else
        v = v < minimum ? minimum : std::min(v, maximum);
    value = v;
    // The text is rounded but value is not: 1.26 with one decimal shows as 1.3, and the next
    // commit reads that text.
    setText(LocalizationUtil::DefaultLocale().toString(v, 'f', int(decimals)));
}

void CustomDoubleQLineEdit::receive_cursorPositionChanged(int, int newPos)
{
    // Armed by focusInEvent and disarmed by the first caret move, so later typing does not change
    // the remembered position.
    if (cursorPositionPending) {
        rememberedCursorPosition = newPos;
        cursorPositionPending = false;
    }
}

void CustomDoubleQLineEdit::mousePressEvent(QMouseEvent* event)
{
    NoteRightPress(event, rightButtonPressed);
    QLineEdit::mousePressEvent(event);
}

void CustomDoubleQLineEdit::keyPressEvent(QKeyEvent* event)
{
    const QString point = LocalizationUtil::DefaultLocale().decimalPoint();
    switch (event->key()) {
    case Qt::Key_Plus:
        return;
    // A sign that is not the locale's decimal sign is dropped: the comma where a point is used,
    // the period where a comma is.
    case Qt::Key_Comma:
        if (point != QLatin1String(","))
            return;
        break;
    case Qt::Key_Period:
    case Qt::Key_periodcentered:
        if (point != QLatin1String("."))
            return;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FinishByReturn(this, event))
            return;
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void CustomDoubleQLineEdit::focusInEvent(QFocusEvent* event)
{
    // Stands if the focus brings no caret move. Both are set before the base class runs, as it may
    // move the caret itself.
    rememberedCursorPosition = cursorPosition();
    cursorPositionPending = true;
    QLineEdit::focusInEvent(event);
}

void CustomDoubleQLineEdit::focusOutEvent(QFocusEvent* event)
{
    // An allowed empty text stays empty while Value() still returns the last number, so a caller
    // has to look at the text to tell the two apart.
    if (!rightButtonPressed) {
        if (!text().isEmpty()) {
            // A text that is no number in the program locale brings the last value back.
            double parsed = 0;
            const bool ok =
                FormatUtil::ParseLocaleDouble(text(), int(decimals), LocalizationUtil::DefaultLocale(), parsed);
            SetValue(ok ? parsed : value);
        } else if (!emptyAllowed) {
            SetValue(value);
        }
    }
    rightButtonPressed = false;
    QLineEdit::focusOutEvent(event);
}

CustomQComboBox::CustomQComboBox(QWidget* parent) : QComboBox(parent) {}

bool CustomQComboBox::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::HoverEnter:
        setStyleSheet(StyleUtil::ComboHoverStyleLight());
        break;
    case QEvent::FocusOut:
    case QEvent::HoverLeave:
        setStyleSheet(StyleUtil::ComboHoverStyleDark());
        break;
    default:
        break;
    }
    return QComboBox::event(event);
}
