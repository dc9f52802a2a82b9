// The list-column catalogue and the column set of the measurement list.
#include "app/records/ListItemCatalog.h"
#include "app/records/MeasRecords.h"
#include "common/LocalizationUtil.h"
#include "support/BoundedWait.h"

#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class ListColumns : public ::testing::Test {
protected:
    // The column names come from the loaded translation, so the language is set before each test
    // and does not depend on what an earlier test loaded. If the load fails, the test body is not
    // run.
    void SetUp() override { ASSERT_TRUE(LoadLocalizationResource(qApp, App::Language::English)); }
};

TEST_F(ListColumns, ResetGivesAllColumnsInCatalogueOrder)
{
    TableHeaderList headers;
    headers.ResetColumns();
    ASSERT_EQ(headers.size(), 443);
    // The second list holds the defaults. A reset fills both lists, while later column settings
    // change only the first.
    ASSERT_EQ(headers.items2.size(), 443u);
    EXPECT_EQ(headers.count, 443);
    EXPECT_EQ(headers.lvPosition, 3);

    const QStringList names = headers.GetSortedNames();
    ASSERT_EQ(names.size(), 443);
    const QStringList values = {"X", "Y", "Z", "Lv", "x", "y", "u'", "v'", "Tcp", "duv", QString::fromUtf8("λd"),
                                "Pe", "L*", "a*", "b*", "Le", "Peak"};
    EXPECT_EQ(names.mid(0, 17), values);
    EXPECT_EQ(names[17], "380nm");
    EXPECT_EQ(names[100], "463nm");
    EXPECT_EQ(names[417], "780nm");
    EXPECT_EQ(names[418], "SYNC MODE");
    EXPECT_EQ(names.mid(440), (QStringList{"INSTRUMENT", "SERIAL NO", "FW VERSION"}));

    for (int id = 0; id < 443; ++id) {
        const TableHeaderItem& item = headers.items[static_cast<std::size_t>(id)];
        EXPECT_EQ(item.id, id);
        EXPECT_EQ(item.position, id);
        // Ids 17 to 417 are the spectral columns, and their wavelength is the id plus 363: 17
        // gives 380 nm and 417 gives 780 nm. Id 16, "Peak", is not one of them and has -1 like the
        // other columns.
        const bool spectral = id >= 17 && id <= 417;
        EXPECT_EQ(item.wavelength, spectral ? id + 363.0 : -1.0) << id;
    }
    EXPECT_EQ(headers.items[17].wavelength, 380.0);
    EXPECT_EQ(headers.items[417].wavelength, 780.0);

    std::vector<int> wide;
    // Right after a reset each position equals the id, so the collected positions can be read as
    // the ids of the wide columns.
    for (const auto& [position, width] : headers.GetWidthsByPosition()) {
        EXPECT_TRUE(width == 0 || width == 152) << position;
        if (width == 152)
            wide.push_back(position);
    }
    EXPECT_EQ(wide, (std::vector<int>{418, 419, 420, 421, 425, 426, 427, 429, 430, 431, 433, 438}));

    // A second reset starts over.
    headers.AddItem(5);
    // The item added before this makes the list 444 long, so a reset that kept the old entries
    // would end at 887 rather than 443.
    headers.ResetColumns();
    EXPECT_EQ(headers.size(), 443);
    EXPECT_EQ(headers.count, 443);
}

TEST_F(ListColumns, SettingsHideMissingIdsAndKeepTheDefaults)
{
    TableHeaderList headers;
    headers.ResetColumns();
    std::map<int, TableHeaderList::ColumnSetting> settings;
    int position = 0;
    // Walking the ids downwards reverses the order: id 442 gets position 0 and id 0 gets 441. The
    // position advances only for ids that are stored, so skipping id 100 leaves no gap; 101 gets
    // 341 and 99 gets 342.
    for (int id = 442; id >= 0; --id) {
        if (id != 100)
            settings[id] = {position++, id == 3 ? 80 : 0};
    }
    EXPECT_TRUE(headers.ApplyColumnSettings(settings));
    EXPECT_EQ(headers.items[100].position, -1);
    EXPECT_EQ(headers.items[100].width, 0);
    EXPECT_EQ(headers.items[3].width, 80);
    EXPECT_EQ(headers.items[442].position, 0);
    // The defaults, the count and the Lv position stay.
    EXPECT_EQ(headers.items2[100].position, 100);
    EXPECT_EQ(headers.items2[3].width, 0);
    EXPECT_EQ(headers.count, 443);
    EXPECT_EQ(headers.lvPosition, 3);

    // The pairs are (position, id), sorted by position. A hidden column stays in the list with
    // position -1, which is why the size is still 443 and all the others move up by one index.
    const auto current = headers.GetCurrentIdsByPosition();
    ASSERT_EQ(current.size(), 443u);
    EXPECT_EQ(current.front(), std::make_pair(-1, 100)); // hidden first
    EXPECT_EQ(current[1], std::make_pair(0, 442));
    EXPECT_EQ(current.back(), std::make_pair(441, 0));
    const auto defaults = headers.GetIdsByPosition();
    EXPECT_EQ(defaults[100], std::make_pair(100, 100));
}

TEST_F(ListColumns, AddedItemsAndFallbackNames)
{
    TableHeaderList headers;
    // Id 418 goes in first, so Lv lands at position 1 and the remembered Lv position must follow
    // where it was added, not its id.
    headers.AddItem(418);
    headers.AddItem(3);
    headers.AddItem(9999);
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers.items[0].width, 152);
    EXPECT_EQ(headers.items[1].position, 1);
    EXPECT_EQ(headers.lvPosition, 1);
    EXPECT_EQ(headers.items[2].name, "Unknown");
    EXPECT_EQ(headers.items[2].wavelength, -1.0);
    // Adding single items fills only the current list; the defaults stay empty until a reset.
    EXPECT_TRUE(headers.items2.empty());
    for (const int id : {-1, 444, 100000})
        EXPECT_EQ(ListItemCatalog::Name(id), "Unknown") << id;
    EXPECT_EQ(ListItemCatalog::Name(443), "Unknown");
}

TEST_F(ListColumns, RenamingHoldsUntilTheNextBuild)
{
    TableHeaderList headers;
    headers.ResetColumns();
    // A rename reaches the current item, the default item and the shared catalogue, so lists that
    // add the column later see the new name too.
    EXPECT_TRUE(headers.RenameColumn(3, QStringLiteral("Ev")));
    EXPECT_EQ(headers.items[3].name, "Ev");
    EXPECT_EQ(headers.items2[3].name, "Ev");
    EXPECT_EQ(headers.GetSortedNames()[3], "Ev");
    EXPECT_EQ(ListItemCatalog::Name(3), "Ev");
    TableHeaderList later = headers; // a copy does not rebuild
    EXPECT_EQ(ListItemCatalog::Name(3), "Ev");
    later.AddItem(3);
    EXPECT_EQ(later.items.back().name, "Ev");

    // Constructing the temporary list rebuilds the catalogue, which drops "Ev". The list has no
    // items, so the rename returns false, yet the catalogue entry for id 15 is still changed.
    EXPECT_FALSE(TableHeaderList().RenameColumn(15, QStringLiteral("Ee"))); // rebuilt, then renamed
    EXPECT_EQ(ListItemCatalog::Name(3), "Lv");
    EXPECT_EQ(ListItemCatalog::Name(15), "Ee");
    ListItemCatalog::Build();
    EXPECT_EQ(ListItemCatalog::Name(15), "Le");
}

TEST_F(ListColumns, NamesFollowTheLanguage)
{
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Language::Japanese));
    // The build has to follow the load, since the catalogue keeps the names it was built with
    // until the next build.
    ListItemCatalog::Build();
    EXPECT_EQ(ListItemCatalog::Name(16), QString::fromUtf8("ピーク"));
    EXPECT_EQ(ListItemCatalog::Name(17), "380nm");
    // The catalogue is shared by the whole process, so English is loaded and built again before
    // the test ends.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Language::English));
    ListItemCatalog::Build();
    EXPECT_EQ(ListItemCatalog::Name(16), "Peak");
}

// Builds on other threads while this one reads: every read is a whole name.
TEST_F(ListColumns, RebuildsWhileOthersRead)
{
    ListItemCatalog::Build();
    std::atomic<bool> stop{false};
    BoundedWait::Thread builder([&] {
        // Constructing a list rebuilds the catalogue, so this loop replaces the names over and
        // over while the other thread reads them.
        while (!stop.load())
            TableHeaderList rebuilt;
    });
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(ListItemCatalog::Name(418), "SYNC MODE");
        // The remainder runs from 0 to 400, so the ids cover 17 to 417 and the names 380nm to
        // 780nm; i = 401 starts again at id 17.
        ASSERT_EQ(ListItemCatalog::Name(i % 401 + 17), QString::number(i % 401 + 380) + "nm");
    }
    // The flag has to be set before joining, because the builder's loop has no other way to end.
    stop = true;
    builder.Join("the rebuilding thread to stop");
}

} // namespace
