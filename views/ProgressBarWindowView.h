#pragma once

#include "common/widgets/CustomQDialog.h"

#include <array>

class GrayPanelFrame;
class PopupPushButton;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QWidget;

// The progress window of every long operation: a description, up to five progress rows and a Stop
// button. The type chosen at opening decides which rows and whether Stop are shown. It has no close
// button; while not closable a close event is ignored, and Escape, Return and Enter do nothing.
class ProgressBarWindowView : public CustomQDialog {
    Q_OBJECT

public:
    // One progress row: its label, bar and value line (Current / Total Units).
    struct Row
    {
        QLabel* label = nullptr;
        QProgressBar* bar = nullptr;
        QHBoxLayout* valueLine = nullptr;
        QLabel* current = nullptr;
        QLabel* slash = nullptr;
        QLabel* total = nullptr;
        QLabel* units = nullptr;
    };
    enum RowIndex { CountRow = 0, IntervalRow, AverageRow, TimeRow, MiscRow, RowTotal };

    ProgressBarWindowView(QWidget* parent, int progressKind = 1);
    ~ProgressBarWindowView() override;

    void ApplyProgressBarType(int type);
    // The measurement rows' labels and units in the current language (the window is made once).
    void UpdateRowTexts();
    void SetRowsVisible(bool count, bool interval, bool averaging, bool time, bool misc, bool stop);
    void SetClosable(bool value) { closable = value; }
    bool IsClosable() const { return closable; }

    // The layout of each type; any other value is laid out as type 1.
    struct TypeLayout
    {
        bool count, interval, averaging, time, misc, stop;
    };
    static TypeLayout LayoutOf(int type);
    static bool IsWindowModal(int type);

    const Row& RowAt(RowIndex index) const { return rows[index]; }
    QLabel* Description() const { return description; }
    QWidget* MainBody() const { return mainBody; }
    QWidget* Grid() const;
    QGridLayout* GridLayout() const { return gridLayout; }
    QWidget* Footer() const;
    PopupPushButton* StopButton() const { return stopButton; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool closable = true;
    QWidget* mainBody = nullptr;
    QLabel* description = nullptr;
    GrayPanelFrame* grid = nullptr;
    QGridLayout* gridLayout = nullptr;
    GrayPanelFrame* footer = nullptr;
    PopupPushButton* stopButton = nullptr;
    std::array<Row, RowTotal> rows;
};
