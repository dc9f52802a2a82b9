// Lookups in the message tables on a worker thread while the GUI thread changes the language.
#include "common/CommonUtilRetCode.h"
#include "common/LocalizationUtil.h"
#include "device/ColorCalcUtil.h"
#include "device/ReplyCodeTable.h"

#include "support/BoundedWait.h"
#include "support/QtPrinters.h"
#include "support/UiTextLookup.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <set>
#include <thread>

// The GUI thread changes the language and rebuilds both tables 200 times while a worker looks up
// code 1020 in each. The reader may meet either language, so the texts of both are gathered first,
// and an empty or mixed text counts as wrong.
TEST(MessageTablesThreads, LookupsDuringRebuildsSeeOneWholeLanguage)
{
    std::set<QString> retCodeTexts;
    std::set<QString> replyTexts;
    for (App::Language language : {App::English, App::Japanese}) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, language));
        retCodeTexts.insert(UiTextOfKey("MESSAGE_MSG_ERR_VQ_NO_DATA"));
        // The reply table puts the reply code before the message: 1020 reads "ER20: " plus the
        // text the result-code table gives bare.
        replyTexts.insert(QStringLiteral("ER20: ") + UiTextOfKey("MESSAGE_MSG_ERR_VQ_NO_DATA"));
    }
    // Fills both tables in Japanese, the language loaded last, before the reader starts.
    CommonUtil::RebuildRetCodeMessageTable();
    ReplyCodeTable::Rebuild();

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> lookups{0};
    BoundedWait::Thread reader([&] {
        while (!stop.load()) {
            if (!retCodeTexts.contains(CommonUtil::GetRetCodeMessage(1020)))
                ++wrong;
            if (!replyTexts.contains(ReplyCodeTable::TextForNumber(1020)))
                ++wrong;
            // Counted after both lookups, so 100 means 100 full pairs.
            ++lookups;
        }
    });
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, round % 2 == 0 ? App::English : App::Japanese));
        CommonUtil::RebuildRetCodeMessageTable();
        ReplyCodeTable::Rebuild();
    }
    // The 200 rounds can end before the worker has done much, and zero wrong texts out of zero
    // lookups would prove nothing.
    const bool looked = BoundedWait::Until([&] { return lookups.load() >= 100; });
    // Stopping and joining come before the assertion on looked, which leaves the test when it
    // fails.
    stop = true;
    reader.Join("the reader to stop");
    ASSERT_TRUE(looked) << "the reader made fewer than 100 lookups within " << BoundedWait::DefaultMs << " ms";
    EXPECT_EQ(wrong.load(), 0);
}

// No table is rebuilt here: the type name has to be whole while the language resource itself is
// being swapped.
TEST(MessageTablesThreads, UiTextsReadOnAWorkerWhileTheLanguageChangesAreWhole)
{
    std::set<QString> names;
    for (App::Language language : {App::English, App::Japanese}) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, language));
        names.insert(UiTextOfKey("MEAS_SETTINGS_LBL_SETTING_50"));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> lookups{0};
    BoundedWait::Thread reader([&] {
        while (!stop.load()) {
            if (!names.contains(WhitePointUtil::GetTypeName(0)))
                ++wrong;
            ++lookups;
        }
    });
    for (int round = 0; round < 200; ++round)
        ASSERT_TRUE(LoadLocalizationResource(qApp, round % 2 == 0 ? App::English : App::Japanese));
    const bool looked = BoundedWait::Until([&] { return lookups.load() >= 100; });
    stop = true;
    reader.Join("the reader to stop");
    ASSERT_TRUE(looked) << "the reader made fewer than 100 lookups within " << BoundedWait::DefaultMs << " ms";
    EXPECT_EQ(wrong.load(), 0);
}
