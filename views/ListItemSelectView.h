#pragma once

#include "common/widgets/CustomQDialog.h"

#include <memory>

class QKeyEvent;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace Ui {
class ListItemSelectView;
}

// The list-column selection dialog: candidate items in four tabs, the chosen columns in display
// order, the buttons that move items between and within them, Apply and Close. It holds no data;
// its controller fills the lists and acts on the buttons.
class ListItemSelectView : public CustomQDialog {
    Q_OBJECT

public:
    // The candidate tabs, in the tab widget's order.
    enum Tab { ColorTab = 0, SpectrumTab = 1, ItemTab = 2, ErrorTab = 3, TabCount = 4 };

    explicit ListItemSelectView(QWidget* parent);
    ~ListItemSelectView() override;

    // The title and the buttons' texts from the current UI texts; the labels, tab titles and
    // "All Clear" keep the form's texts.
    void Retranslate();
    // The list with keyboard focus: the List Item list first, then the candidate lists; none when
    // no list has the focus.
    QListWidget* GetFocusedList() const;
    void FocusDialog() override;

    QTabWidget* TabGroup() const;
    QListWidget* CandidateList(int tab) const;  // null for a tab out of range
    QListWidget* SelectedList() const;
    QPushButton* RightArrowButton() const;
    QPushButton* LeftArrowButton() const;
    QPushButton* TopButton() const;
    QPushButton* UpButton() const;
    QPushButton* DownButton() const;
    QPushButton* BottomButton() const;
    QPushButton* AllClearButton() const;
    QPushButton* ApplyButton() const;
    QPushButton* CloseButton() const;

signals:
    void broadcast_EscKeyPressed();
    void broadcast_SelectAllKeyPressed();
    void broadcast_keySearch(QString text);

protected:
    // Keys the focused child left alone: Escape clears a focused list's selection (through the
    // controller) or asks to close; Select-All and typed text go to the focused list; Return and
    // Enter do nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::ListItemSelectView> form;
};
