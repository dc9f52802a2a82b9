// The graph and table context menus: items, texts, signals, pop-up rules and retranslation.
// QMenu::exec blocks, so a pop-up is observed and closed from a single-shot timer.

#include "GraphTestSupport.h"

#include "common/CommonUtilLook.h"
#include "common/UiTexts.h"
#include "graphs/GraphContextMenu.h"
#include "graphs/TableContextMenu.h"

#include "views/DisabledLook.h"

#include <QAction>
#include <QMetaType>
#include <QSignalSpy>
#include <QTimer>

#include <vector>

namespace {

// Exercises the graph and list context menus through their actions, signals and pop-up slots, and
// renders them in the program's style sheet. PopsUp opens a menu and runs a callback while it is
// visible, which is where positions, visibility, looks and screenshots are taken; Texts reads the
// item texts for comparison. The loaded language and the style sheet belong to the whole
// application, so a test that changes either has to put it back before the next one runs.
QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

// Runs `popUp` and reports whether the menu was visible while it ran; closes it if it was.
bool PopsUp(QMenu& menu, const std::function<void()>& popUp, const std::function<void()>& whileShown = {})
{
    bool shown = false;
    // The zero timeout fires as soon as an event loop runs, which is the menu's own loop inside
    // exec. The lambda holds references to locals, so it has to have run before this function
    // returns.
    QTimer::singleShot(0, &menu, [&] {
        shown = menu.isVisible();
        if (shown && whileShown)
            whileShown();
        // Ends the loop inside exec; without it popUp() would wait for a user and the test would
        // hang.
        menu.close();
    });
    popUp();
    // When popUp() returns without opening the menu, no loop has run yet and the timer is still
    // pending. This delivers it, so `shown` is set to false by a real look at the menu and the
    // references in the lambda are still valid.
    QCoreApplication::processEvents();
    return shown;
}

TEST(GraphContextMenu, TwoSubMenusEachWithBlackThenWhite)
{
    GraphContextMenu menu(nullptr);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->menu(), menu.CopyMenu());
    EXPECT_EQ(items[1]->menu(), menu.SaveMenu());
    EXPECT_EQ(menu.CopyMenu()->title(), QStringLiteral("To Clipboard"));
    EXPECT_EQ(menu.SaveMenu()->title(), QStringLiteral("To File"));
    const QStringList colours{QStringLiteral("Back Color: Black"), QStringLiteral("Back Color: White")};
    EXPECT_EQ(Texts(menu.CopyMenu()->actions()), colours);
    EXPECT_EQ(Texts(menu.SaveMenu()->actions()), colours);
}

TEST(GraphContextMenu, EachActionEmitsOnlyItsSignalWithItsColour)
{
    GraphContextMenu menu(nullptr);
    const struct {
        QMenu* subMenu;
        int index;
        bool save;
        QColor colour;
    } cases[] = {
        {menu.CopyMenu(), 0, false, Qt::black},
        {menu.CopyMenu(), 1, false, Qt::white},
        {menu.SaveMenu(), 0, true, Qt::black},
        {menu.SaveMenu(), 1, true, Qt::white},
    };
    for (const auto& c : cases) {
        // New spies for each case start at a count of zero, so an emission from an earlier row
        // cannot satisfy this one.
        QSignalSpy copy(&menu, &GraphContextMenu::broadcast_UserRequestCopyGraphPixmapToClipboardWithBgColor);
        QSignalSpy save(&menu, &GraphContextMenu::broadcast_UserRequestSaveGraphPixmapToFileWithBgColor);
        c.subMenu->actions().at(c.index)->trigger();
        QSignalSpy& emitted = c.save ? save : copy;
        QSignalSpy& silent = c.save ? copy : save;
        ASSERT_EQ(emitted.count(), 1) << c.index << c.save;
        EXPECT_EQ(emitted.at(0).at(0).value<QColor>(), c.colour);
        EXPECT_EQ(silent.count(), 0);
    }
}

TEST(GraphContextMenu, PopsUpOnlyForAWidgetsRequest)
{
    QWidget widget;
    widget.resize(200, 100);
    widget.show();
    GraphContextMenu menu(&widget);
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    // Called through this connection, the slot has the widget as its QObject::sender(); the direct
    // call at the end of the test has no sender.
    QObject::connect(&widget, &QWidget::customContextMenuRequested, &menu, &GraphContextMenu::showGraphContextMenu);

    // Taken while the menu is open, since the position is what the user would see at that moment.
    // The request gives widget coordinates and the menu must stand at their global equivalent.
    QPoint at;
    EXPECT_TRUE(PopsUp(menu, [&] { emit widget.customContextMenuRequested(QPoint(20, 30)); },
                       [&] { at = menu.pos(); }));
    EXPECT_EQ(at, widget.mapToGlobal(QPoint(20, 30)));
    // Not from a widget's signal: nothing.
    EXPECT_FALSE(PopsUp(menu, [&] { menu.showGraphContextMenu(QPoint(20, 30)); }));
}

TEST(TableContextMenu, FiveActionsInOrderWithTheirTextsAndSignals)
{
    TableContextMenu menu(nullptr);
    EXPECT_TRUE(menu.title().isEmpty());
    const QList<QAction*> actions = menu.actions();
    // The comparison is exact, trailing characters included: the first two texts end in an
    // ordinary space, the last three in a no-break space (U+00A0).
    EXPECT_EQ(Texts(actions), (QStringList{QStringLiteral("To Clipboard "), QStringLiteral("To CSV "),
                                           QStringLiteral("Title to Clipboard\u00A0"), QStringLiteral("Title to CSV\u00A0"),
                                           QStringLiteral("Line Clear\u00A0")}));
    ASSERT_EQ(actions.size(), 5);
    // Same order as the actions, so index i names an action and its signal; the loops below depend
    // on that pairing.
    const std::vector<void (TableContextMenu::*)()> signalsInOrder{
        &TableContextMenu::broadcast_ToClipboardClicked, &TableContextMenu::broadcast_ToCsvClicked,
        &TableContextMenu::broadcast_TitleToClipboardClicked, &TableContextMenu::broadcast_TitleToCsvClicked,
        &TableContextMenu::broadcast_LineClearClicked};
    for (size_t i = 0; i < signalsInOrder.size(); ++i) {
        // A QSignalSpy is a QObject and cannot be copied or moved, hence the pointers. With i = 2,
        // spies[2] must count 1 and the other four 0.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto signal : signalsInOrder)
            spies.push_back(std::make_unique<QSignalSpy>(&menu, signal));
        actions[static_cast<int>(i)]->trigger();
        for (size_t j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->count(), i == j ? 1 : 0) << "action " << i << " signal " << j;
    }
    // The lookup by name is valid only if the type is registered with the meta-type system under
    // exactly this text.
    EXPECT_TRUE(QMetaType::fromName("TableContextMenu::MenuConfig").isValid());
}

TEST(TableContextMenu, MenuConfigShowsOrHidesLineClearUntilChanged)
{
    QWidget owner;
    TableContextMenu menu(&owner);
    QAction* lineClear = menu.actions().at(4);
    const QPoint pos(40, 40);
    // Of the values tried, 1 and 7 hide the item while 0 and -1 show it. The last two steps hide
    // it and show it again, so a hidden item must come back when the configuration asks for it.
    const struct {
        int config;
        bool visible;
    } steps[] = {{1, false}, {7, false}, {0, true}, {-1, true}, {1, false}, {0, true}};
    for (const auto& step : steps) {
        // Starts as the opposite of what is expected, so the check fails if the callback never
        // ran.
        bool visibleWhileShown = !step.visible;
        QPoint at;
        EXPECT_TRUE(PopsUp(
            menu, [&] { menu.showTableContextMenu(pos, static_cast<TableContextMenu::MenuConfig>(step.config)); },
            [&] {
                visibleWhileShown = lineClear->isVisible();
                at = menu.pos();
            }))
            << step.config;
        EXPECT_EQ(visibleWhileShown, step.visible) << step.config;
        // Closing the menu must not reset the item; it keeps its state until the next call with
        // another configuration.
        EXPECT_EQ(lineClear->isVisible(), step.visible) << step.config;
        EXPECT_EQ(at, pos);  // global coordinates, not mapped
    }
}

TEST(TableContextMenu, DisabledMenuDoesNotPopUp)
{
    TableContextMenu menu(nullptr);
    EXPECT_TRUE(menu.IsMenuEnabled());
    menu.SetMenuEnabled(false);
    // This switch concerns the pop-up as a whole: the slot returns without opening anything, while
    // the items themselves are not touched by the test.
    EXPECT_FALSE(PopsUp(menu, [&] { menu.showTableContextMenu(QPoint(10, 10), TableContextMenu::ShowLineClear); }));
    menu.SetMenuEnabled(true);
    EXPECT_TRUE(PopsUp(menu, [&] { menu.showTableContextMenu(QPoint(10, 10), TableContextMenu::ShowLineClear); }));
}

TEST(ContextMenus, RetranslateFollowsTheLanguage)
{
    // Both menus exist before the language changes, so their Japanese texts come from updating
    // existing items and not from construction.
    GraphContextMenu graphMenu(nullptr);
    TableContextMenu tableMenu(nullptr);
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    graphMenu.Retranslate();
    tableMenu.Retranslate();
    EXPECT_EQ(graphMenu.CopyMenu()->title(), QStringLiteral("クリップボードへ"));
    EXPECT_EQ(graphMenu.SaveMenu()->title(), QStringLiteral("ファイルへ"));
    EXPECT_EQ(Texts(graphMenu.SaveMenu()->actions()),
              (QStringList{QStringLiteral("背景色: 黒"), QStringLiteral("背景色: 白")}));
    EXPECT_EQ(Texts(tableMenu.actions()),
              (QStringList{TABLE_MENU_ITEM_COPY_TO_CLIPBOARD, TABLE_MENU_ITEM_SAVE_TO_CSV, TABLE_MENU_ITEM_TITLE_TO_CLIPBOARD,
                           TABLE_MENU_ITEM_TITLE_TO_CSV, TABLE_MENU_CLEAR_LINE}));
    // A literal beside the comparison with the named texts, which alone would also pass if both
    // sides had stayed in English.
    EXPECT_EQ(tableMenu.actions().at(4)->text(), QStringLiteral("行をクリア\u00A0"));
    // Puts English back for the tests that follow, which compare with English literals.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    graphMenu.Retranslate();
    EXPECT_EQ(graphMenu.CopyMenu()->title(), QStringLiteral("To Clipboard"));
}

// The program's style sheet for one test: menus drawn as the user sees them.
class ContextMenuStyleSheet {
public:
    // Create this before the menus that are to be drawn with the sheet, and keep it alive until
    // the last grab.
    ContextMenuStyleSheet() { qApp->setStyleSheet(CommonUtil::LoadStyleSheet()); }
    // Runs at the end of the scope, also when an ASSERT leaves the test early, so later tests do
    // not inherit the styling.
    ~ContextMenuStyleSheet() { qApp->setStyleSheet(QString()); }
    // A copy's destructor would take the sheet off while the first object still relies on it.
    ContextMenuStyleSheet(const ContextMenuStyleSheet&) = delete;
    ContextMenuStyleSheet& operator=(const ContextMenuStyleSheet&) = delete;
};

// The text of each item against the menu's background, sampled in a grab of the shown menu.
std::vector<DisabledLook::Look> ContextMenuItemLooks(QMenu& menu)
{
    // Stays empty if the menu never becomes visible, because sampling happens in the callback;
    // callers must therefore check the size before indexing.
    std::vector<DisabledLook::Look> looks;
    PopsUp(menu, [&] { menu.exec(QPoint(30, 30)); }, [&] {
        const QImage shot = menu.grab().toImage();
        for (QAction* action : menu.actions())
            looks.push_back(DisabledLook::Sample(shot, menu.actionGeometry(action)));
    });
    return looks;
}

// In the program's style sheet every item of the graph menu, its two sub-menus and the list menu
// reads clearly while enabled, and clearly dimmer once disabled, as every other control does.
TEST(ContextMenus, EnabledItemsReadClearlyAndDisabledOnesDimmer)
{
    const ContextMenuStyleSheet style;
    QWidget owner;
    GraphContextMenu graphMenu(&owner);
    TableContextMenu tableMenu(&owner);
    const std::pair<const char*, QMenu*> menus[] = {{"graph", &graphMenu},
                                                    {"graph copy", graphMenu.CopyMenu()},
                                                    {"graph save", graphMenu.SaveMenu()},
                                                    {"table", &tableMenu}};
    for (const auto& [name, menu] : menus) {
        SCOPED_TRACE(name);
        const std::vector<DisabledLook::Look> enabled = ContextMenuItemLooks(*menu);
        for (QAction* action : menu->actions())
            action->setEnabled(false);
        const std::vector<DisabledLook::Look> disabled = ContextMenuItemLooks(*menu);
        // The graph menu's items are the actions that carry the copy and save menus sampled next,
        // so they are enabled again before moving on.
        for (QAction* action : menu->actions())
            action->setEnabled(true);
        // Catches a menu that did not pop up and guards the indexing below.
        ASSERT_EQ(enabled.size(), static_cast<std::size_t>(menu->actions().size()));
        ASSERT_EQ(disabled.size(), enabled.size());
        for (std::size_t i = 0; i < enabled.size(); ++i) {
            SCOPED_TRACE(menu->actions().at(static_cast<int>(i))->text().toStdString());
            EXPECT_GE(enabled[i].Contrast(), 120)
                << "enabled ink " << enabled[i].ink << " on " << enabled[i].background;
            // The limit is relative to the same item: an enabled contrast of 150 allows at most 90
            // once disabled.
            EXPECT_LE(disabled[i].Contrast(), enabled[i].Contrast() - 60)
                << "disabled ink " << disabled[i].ink << " on " << disabled[i].background << ", enabled ink "
                << enabled[i].ink << " on " << enabled[i].background;
        }
    }
}

TEST(ContextMenuScreenshots, MenusInEveryLanguage)
{
    const ContextMenuStyleSheet style;
    ForEachLanguage([](const QString& tag) {
        // Owner and menus are new for each language, so the item disabled further down is enabled
        // again in the next round.
        QWidget owner;
        GraphContextMenu graphMenu(&owner);
        TableContextMenu tableMenu(&owner);
        graphMenu.Retranslate();
        tableMenu.Retranslate();
        const QString prefix = QStringLiteral("%1/menu_%2_x%3_").arg(ScreenshotFolder(), tag, RatioTag());
        const struct {
            QMenu* menu;
            const char* name;
        } menus[] = {{&graphMenu, "graph"}, {graphMenu.SaveMenu(), "graph_save"}, {&tableMenu, "table"}};
        for (const auto& m : menus) {
            PopsUp(*m.menu, [&] { m.menu->exec(QPoint(50, 50)); },
                   [&] { EXPECT_TRUE(m.menu->grab().save(prefix + QLatin1StringView(m.name) + QStringLiteral(".png"))); });
        }
        // The list menu once more with Line Clear disabled and Copy the current item, beside it.
        tableMenu.actions().at(4)->setEnabled(false);
        PopsUp(tableMenu, [&] { tableMenu.exec(QPoint(50, 50)); }, [&] {
            // The current item has to be set before the grab, so that one picture shows the
            // highlighted and the disabled look together.
            tableMenu.setActiveAction(tableMenu.actions().at(0));
            EXPECT_TRUE(tableMenu.grab().save(prefix + QStringLiteral("table_disabled.png")));
        });
    });
}

} // namespace
