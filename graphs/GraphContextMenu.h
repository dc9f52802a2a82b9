#pragma once

// The right-click menu of a graph: copy the graph to the clipboard or save it to a file, on a
// black or a white background. The menu only announces the choice.

#include <QColor>
#include <QMenu>
#include <QPoint>

class QAction;

class GraphContextMenu : public QMenu {
    Q_OBJECT
public:
    explicit GraphContextMenu(QWidget* parent);

    // Sets the sub-menu titles and action texts again from the UI texts.
    void Retranslate();

    QMenu* CopyMenu() const { return copyMenu; }
    QMenu* SaveMenu() const { return saveMenu; }

signals:
    void broadcast_UserRequestCopyGraphPixmapToClipboardWithBgColor(QColor bgColor);
    void broadcast_UserRequestSaveGraphPixmapToFileWithBgColor(QColor bgColor);

public slots:
    // Pops the menu up at pos of the widget that sent the request; nothing without such a sender.
    void showGraphContextMenu(QPoint pos);

private:
    QMenu* copyMenu;
    QAction* copyBlackAction;
    QAction* copyWhiteAction;
    QMenu* saveMenu;
    QAction* saveBlackAction;
    QAction* saveWhiteAction;
};
