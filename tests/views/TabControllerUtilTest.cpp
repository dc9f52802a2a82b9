// Filling combo boxes from option maps, cleaning channel IDs and selecting by item data.
#include "views/TabControllerUtil.h"

#include <QComboBox>
#include <QListView>

#include <gtest/gtest.h>

#include <vector>

namespace {

using App::SpeedMode;

// Runs the TabControllerUtil helpers on a real combo box and on plain maps. The fill test sends
// one box through a series of maps, so each step also shows that the items of the step before are
// gone. The cleaning test compares an output map with its input key by key. The selection test
// keeps one box through a table of values, where each case starts from the row the previous one
// left.
std::vector<QString> Texts(const QComboBox& box)
{
    std::vector<QString> texts;
    for (int i = 0; i < box.count(); ++i)
        texts.push_back(box.itemText(i));
    return texts;
}

TEST(TabControllerUtil, PopulatingFollowsTheOrderOfEachMapKind)
{
    QComboBox box;
    TabControllerUtil::PopulateComboBox(&box,
                                        std::map<SpeedMode, std::pair<int, QString>>{
                                            {SpeedMode::MultiNormal, {4, "MULTI-NORMAL"}},
                                            {SpeedMode::Normal, {0, "NORMAL"}},
                                            {SpeedMode::Fast, {1, "FAST"}}});
    // The map sorts its keys, so the order of the initializer, with MULTI-NORMAL first, plays no
    // part; the rows come as numbers 0, 1, 4.
    EXPECT_EQ(Texts(box), (std::vector<QString>{"NORMAL", "FAST", "MULTI-NORMAL"}));
    // The item data must keep the enum type and not decay to int, since the selection test below
    // tells values of different types apart.
    EXPECT_EQ(box.itemData(2).metaType(), QMetaType::fromType<SpeedMode>());
    EXPECT_EQ(box.itemData(2).value<SpeedMode>(), SpeedMode::MultiNormal);
    EXPECT_TRUE(box.itemIcon(0).isNull());

    TabControllerUtil::PopulateComboBox(&box, std::map<int, QString>{{3, "CH03"}, {0, "OFF"}, {1, "CH01"}});
    EXPECT_EQ(Texts(box), (std::vector<QString>{"OFF", "CH01", "CH03"}));
    EXPECT_EQ(box.itemData(2).metaType(), QMetaType::fromType<int>());
    EXPECT_EQ(box.itemData(2).toInt(), 3);

    TabControllerUtil::PopulateComboBox(&box, std::map<QString, QString>{{"a", "A"}, {"c", "C"}, {"b", "B"}});
    // Text keys come out in descending order, c, b, a, unlike the int keys above, which ascend.
    EXPECT_EQ(Texts(box), (std::vector<QString>{"C", "B", "A"}));
    EXPECT_EQ(box.itemData(0).toString(), "c");

    TabControllerUtil::PopulateComboBox(&box, std::map<App::Rs232BaudRate, QString>{
                                                  {App::Rs232BaudRate::Baud9600, "9600"},
                                                  {App::Rs232BaudRate::Baud115200, "115200"},
                                                  {App::Rs232BaudRate::Baud600, "600"}});
    EXPECT_EQ(Texts(box), (std::vector<QString>{"115200", "9600", "600"}));
    EXPECT_EQ(box.itemData(0).value<App::Rs232BaudRate>(), App::Rs232BaudRate::Baud115200);

    // An empty map still clears the box: the three baud rates of the previous step must go.
    TabControllerUtil::PopulateComboBox(&box, std::map<App::BuiltInNDMode, std::pair<int, QString>>{});
    EXPECT_EQ(box.count(), 0);
    TabControllerUtil::PopulateComboBox(&box, std::map<QString, QString>{});
    EXPECT_EQ(box.count(), 0);
    // Nothing is checked afterwards; the call only has to return when there is no box.
    TabControllerUtil::PopulateComboBox(static_cast<QComboBox*>(nullptr), std::map<int, QString>{{0, "OFF"}});
}

TEST(TabControllerUtil, SanitizingReplacesEachForbiddenCharacterByOneBlank)
{
    const std::map<int, QString> input{
        {1, "ab|c;d"}, {2, "!#$',;{|}"}, {3, "Plain-ID_7 (x)"}, {4, ""}, {5, "a[b]c&"}};
    const std::map<int, QString> out = TabControllerUtil::SanitizeChannelIds(input);
    EXPECT_EQ(out.at(1), "ab c d");
    // Nine forbidden characters in a row give nine blanks: runs are not merged and the ends are
    // not trimmed.
    EXPECT_EQ(out.at(2), "         ");
    EXPECT_EQ(out.at(3), "Plain-ID_7 (x)");
    EXPECT_EQ(out.at(4), "");
    EXPECT_EQ(out.at(5), "a[b]c&");
    for (const auto& [key, text] : input)
        EXPECT_EQ(out.at(key).size(), text.size()) << key;
    EXPECT_EQ(input.at(1), "ab|c;d");
}

TEST(TabControllerUtil, SelectingSkipsAbsentHiddenAndOtherTypedValues)
{
    QComboBox box;
    TabControllerUtil::PopulateComboBox(&box, std::map<SpeedMode, std::pair<int, QString>>{
                                                  {SpeedMode::Normal, {0, "NORMAL"}},
                                                  {SpeedMode::Fast, {1, "FAST"}},
                                                  {SpeedMode::Manual, {2, "MANUAL"}}});
    // Hidden after the fill, because row 2 (MANUAL) has to exist first.
    qobject_cast<QListView*>(box.view())->setRowHidden(2, true);
    int changes = 0;
    // Qt emits activated for a user's choice only, so a selection made by code must leave the
    // counter at 0.
    QObject::connect(&box, &QComboBox::activated, [&] { ++changes; });

    struct Case
    {
        const char* what;
        QVariant value;
        int expected;
    };
    // The order matters. The first case moves the box from row 0 to row 1, and the next five
    // expect 1 as "unchanged"; a wrong match on number 0 would show as row 0, a cleared selection
    // as -1. The last case proves that row 0 can still be chosen.
    const Case cases[] = {
        {"present", QVariant::fromValue(SpeedMode::Fast), 1},
        {"absent", QVariant::fromValue(SpeedMode::SuperFast2), 1},
        {"hidden row", QVariant::fromValue(SpeedMode::Manual), 1},
        {"same number, int", QVariant(0), 1},
        {"same number, other enum", QVariant::fromValue(App::BuiltInNDMode::Off), 1},
        {"invalid", QVariant(), 1},
        {"first row", QVariant::fromValue(SpeedMode::Normal), 0},
    };
    for (const Case& c : cases) {
        TabControllerUtil::SelectComboBoxItemByData(&box, c.value);
        EXPECT_EQ(box.currentIndex(), c.expected) << c.what;
    }
    EXPECT_EQ(changes, 0);
    TabControllerUtil::SelectComboBoxItemByData(nullptr, QVariant(0));
}

} // namespace
