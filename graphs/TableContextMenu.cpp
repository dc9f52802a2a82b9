/*
 * Builds a popup menu of five entries and forwards each click as a signal of its own. Actions and
 * connections are made once in the constructor; afterwards only the texts, the enabled flag and
 * the visibility of the clear-line entry change. The popup slot checks the flag before it opens
 * anything.
 */
#include "graphs/TableContextMenu.h"

#include "common/UiTexts.h"

#include <QAction>
#include <QMetaType>

// The menu is the parent of each action, so Qt deletes them along with it.
TableContextMenu::TableContextMenu(QWidget* parent)
    : QMenu(QString(), parent),
      toClipboardAction(new QAction(TABLE_MENU_ITEM_COPY_TO_CLIPBOARD, this)),
      toCsvAction(new QAction(TABLE_MENU_ITEM_SAVE_TO_CSV, this)),
      titleToClipboardAction(new QAction(TABLE_MENU_ITEM_TITLE_TO_CLIPBOARD, this)),
      titleToCsvAction(new QAction(TABLE_MENU_ITEM_TITLE_TO_CSV, this)),
      lineClearAction(new QAction(TABLE_MENU_CLEAR_LINE, this))
{
    // Registration lets Qt carry MenuConfig arguments through queued connections.
    qRegisterMetaType<TableContextMenu::MenuConfig>("TableContextMenu::MenuConfig");
    addAction(toClipboardAction);
    addAction(toCsvAction);
    addAction(titleToClipboardAction);
    addAction(titleToCsvAction);
    addAction(lineClearAction);
    connect(toClipboardAction, &QAction::triggered, this, &TableContextMenu::broadcast_ToClipboardClicked);
    connect(toCsvAction, &QAction::triggered, this, &TableContextMenu::broadcast_ToCsvClicked);
    connect(titleToClipboardAction, &QAction::triggered, this, &TableContextMenu::broadcast_TitleToClipboardClicked);
    connect(titleToCsvAction, &QAction::triggered, this, &TableContextMenu::broadcast_TitleToCsvClicked);
    connect(lineClearAction, &QAction::triggered, this, &TableContextMenu::broadcast_LineClearClicked);
}

void TableContextMenu::SetMenuEnabled(bool enabled)
{
    // Only stops later popups; a menu already open stays open, and the actions themselves are not
    // disabled.
    menuEnabled = enabled;
}

void TableContextMenu::Retranslate()
{
    toClipboardAction->setText(TABLE_MENU_ITEM_COPY_TO_CLIPBOARD);
    toCsvAction->setText(TABLE_MENU_ITEM_SAVE_TO_CSV);
    titleToClipboardAction->setText(TABLE_MENU_ITEM_TITLE_TO_CLIPBOARD);
    titleToCsvAction->setText(TABLE_MENU_ITEM_TITLE_TO_CSV);
    lineClearAction->setText(TABLE_MENU_CLEAR_LINE);
}

void TableContextMenu::showTableContextMenu(QPoint pos, TableContextMenu::MenuConfig menuConfig)
{
    if (!menuEnabled)
        return;
    if (menuConfig == ShowLineClear)
        lineClearAction->setVisible(true);
    else if (menuConfig == HideLineClear)
        lineClearAction->setVisible(false);
    // exec runs a nested event loop and returns only after the menu has closed.
    exec(pos);
}
