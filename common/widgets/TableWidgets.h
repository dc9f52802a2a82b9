#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

class QTableView;

// Installed on a header viewport: a press on the other header than the last one pressed (in any
// table) clears the view's selection first, so rows and columns are never selected together.
class RowColExclusiveSelectFilter : public QObject {
    Q_OBJECT

public:
    static constexpr unsigned char RowHeader = 1;
    static constexpr unsigned char ColumnHeader = 0;

    RowColExclusiveSelectFilter(QTableView* view, unsigned char headerId, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* view;
    unsigned char headerId;
};

// Button that shows a colour swatch with a 2 px grey frame, 8 px inside its edges.
class ColorWindowPushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
    void SetColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color{255, 255, 255, 255};  // white until SetColor
};

// Grey panel of dialogs and the main window (styled by class name).
class GrayPanelFrame : public QFrame {
    Q_OBJECT

public:
    using QFrame::QFrame;
};

// Colour-space tab of the main window's current-data panel (styled by class name).
class CurrentDataTabButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

// List tab of the main window (styled by class name).
class ListTabButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

// Label in the bright text colour (styled by class name).
class BrightQLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

// Push button of popups and dialogs (styled by class name).
class PopupPushButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

// Line edit of read-only display fields (styled by class name); the views make each instance
// read-only and unfocusable.
class ReadOnlyLineEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};
