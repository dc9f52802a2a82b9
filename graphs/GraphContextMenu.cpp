/*
 * Builds a two-level popup and turns each of its four actions into one of two signals that carry
 * the chosen background colour. A widget's signal reaches showGraphContextMenu, which opens the
 * menu at the clicked spot; picking an action then emits the matching request, and whoever is
 * connected does the copying or saving.
 */
#include "graphs/GraphContextMenu.h"

#include "common/UiTexts.h"

#include <QAction>

GraphContextMenu::GraphContextMenu(QWidget* parent)
    : QMenu(parent),
      copyMenu(new QMenu(GRAPH_MENU_ITEM_COPY_TO_CLIPBOARD, this)),
      copyBlackAction(new QAction(GRAPH_MENU_ITEM_BACK_COLOR_BLACK, this)),
      copyWhiteAction(new QAction(GRAPH_MENU_ITEM_BACK_COLOR_WHITE, this)),
      saveMenu(new QMenu(GRAPH_MENU_ITEM_SAVE_TO_FILE, this)),
      saveBlackAction(new QAction(GRAPH_MENU_ITEM_TO_FILE_BACK_COLOR_BLACK, this)),
      saveWhiteAction(new QAction(GRAPH_MENU_ITEM_TO_FILE_BACK_COLOR_WHITE, this))
{
    // addMenu does not take ownership; the sub-menus and actions are deleted with this menu
    // because it is their parent.
    addMenu(copyMenu);
    copyMenu->addAction(copyBlackAction);
    copyMenu->addAction(copyWhiteAction);
    addMenu(saveMenu);
    saveMenu->addAction(saveBlackAction);
    saveMenu->addAction(saveWhiteAction);

    connect(copyBlackAction, &QAction::triggered, this,
            [this] { emit broadcast_UserRequestCopyGraphPixmapToClipboardWithBgColor(QColor(Qt::black)); });
    connect(copyWhiteAction, &QAction::triggered, this,
            [this] { emit broadcast_UserRequestCopyGraphPixmapToClipboardWithBgColor(QColor(Qt::white)); });
    connect(saveBlackAction, &QAction::triggered, this,
            [this] { emit broadcast_UserRequestSaveGraphPixmapToFileWithBgColor(QColor(Qt::black)); });
    connect(saveWhiteAction, &QAction::triggered, this,
            [this] { emit broadcast_UserRequestSaveGraphPixmapToFileWithBgColor(QColor(Qt::white)); });
}

void GraphContextMenu::Retranslate()
{
    // Menus and actions keep the text they were built with, so a language change shows only after
    // this runs.
    copyMenu->setTitle(GRAPH_MENU_ITEM_COPY_TO_CLIPBOARD);
    copyBlackAction->setText(GRAPH_MENU_ITEM_BACK_COLOR_BLACK);
    copyWhiteAction->setText(GRAPH_MENU_ITEM_BACK_COLOR_WHITE);
    saveMenu->setTitle(GRAPH_MENU_ITEM_SAVE_TO_FILE);
    saveBlackAction->setText(GRAPH_MENU_ITEM_TO_FILE_BACK_COLOR_BLACK);
    saveWhiteAction->setText(GRAPH_MENU_ITEM_TO_FILE_BACK_COLOR_WHITE);
}

void GraphContextMenu::showGraphContextMenu(QPoint pos)
{
    // sender() is set only while a signal is being delivered, so a plain call to this slot opens
    // nothing.
    auto* widget = qobject_cast<QWidget*>(sender());
    if (widget == nullptr)
        return;
    // pos is relative to the sender, while exec wants screen coordinates. exec returns only once
    // the menu has closed.
    exec(widget->mapToGlobal(pos));
}
