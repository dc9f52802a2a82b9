#pragma once

// The right-click menu of the measurement list: copy or save the list with or without its title
// row, and clear lines. The menu only emits signals; the list's owner handles them.

#include <QMenu>
#include <QPoint>

class QAction;

class TableContextMenu : public QMenu {
    Q_OBJECT
public:
    enum MenuConfig : int {
        ShowLineClear = 0,
        HideLineClear = 1,
    };
    Q_ENUM(MenuConfig)

    explicit TableContextMenu(QWidget* parent);

    // While false, the menu does not pop up.
    void SetMenuEnabled(bool enabled);
    bool IsMenuEnabled() const { return menuEnabled; }
    // Sets the five action texts again from the UI texts.
    void Retranslate();

signals:
    void broadcast_ToClipboardClicked();
    void broadcast_ToCsvClicked();
    void broadcast_TitleToClipboardClicked();
    void broadcast_TitleToCsvClicked();
    void broadcast_LineClearClicked();

public slots:
    // Pops the menu up at pos, in global screen coordinates. menuConfig 0 shows "Line Clear", 1
    // hides it, any other value keeps its visibility.
    void showTableContextMenu(QPoint pos, TableContextMenu::MenuConfig menuConfig);

private:
    QAction* toClipboardAction;
    QAction* toCsvAction;
    QAction* titleToClipboardAction;
    QAction* titleToCsvAction;
    QAction* lineClearAction;
    bool menuEnabled = true;
};

Q_DECLARE_METATYPE(TableContextMenu::MenuConfig)
