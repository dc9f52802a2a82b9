#pragma once

#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QSpinBox>

// Integer field: any text the validator allows while editing; on focus loss the value is clamped
// to the range and shown in canonical form (an empty field gets its last value back). A focus
// change started by the right button (context menu) leaves the text as it is.
class CustomQLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CustomQLineEdit(QWidget* parent = nullptr);

    void SetRange(int min, int max);
    void SetValue(int v);
    int Value() const { return value; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    bool rightButtonPressed = false;
};

// Integer spin box whose typed text commits like CustomQLineEdit.
class CustomQSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit CustomQSpinBox(QWidget* parent = nullptr);

    void SetRange(int min, int max);
    int Value() const { return storedValue; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int minimum = 0;
    int maximum = 0;
    int storedValue = 0;
    bool rightButtonPressed = false;
    QLineEdit* innerEdit = nullptr;
};

// Accepts an empty text when allowed; with no decimals and a non-negative bottom only digits pass.
class CustomQDoubleValidator : public QDoubleValidator {
    Q_OBJECT

public:
    explicit CustomQDoubleValidator(QObject* parent = nullptr);

    void SetEmptyAllowed(bool allowed) { emptyAllowed = allowed; }
    State validate(QString& text, int& position) const override;

private:
    bool emptyAllowed = false;
};

// Decimal field in the program locale, committed on focus loss.
class CustomDoubleQLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CustomDoubleQLineEdit(QWidget* parent = nullptr);

    void SetRange(double min, double max);
    void SetDecimals(int n);
    void SetEmptyAllowed(bool allowed);
    void SetKeepPreviousOnOutOfRange(bool keep);
    void SetValue(double v);
    double Value() const { return value; }
    // The caret position of the click that gave the focus.
    int CursorPosition() const { return rememberedCursorPosition; }

public slots:
    void receive_cursorPositionChanged(int oldPos, int newPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double minimum = 0;
    double maximum = 0;
    double decimals = 0;
    double value = 0;
    bool emptyAllowed = false;
    bool rightButtonPressed = false;
    bool keepPreviousOnOutOfRange = false;
    int rememberedCursorPosition = 0;
    bool cursorPositionPending = false;
    CustomQDoubleValidator* validator;  // child of the line edit
};

// Combo box that lights up on focus and hover.
class CustomQComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CustomQComboBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
