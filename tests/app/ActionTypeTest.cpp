/*
 * Checks the lookup from action type values to their texts, by number and by enumerator. One test
 * compares chosen values, including ones that must give an empty text; the other walks the whole
 * range and checks the size of the table and the form of each text.
 */
#include "app/ActionType.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ActionTypeNames, LookupGivesTheEnumeratorText)
{
    // The values are plain ints so that numbers outside the enumeration, such as -1 and 188, can
    // be looked up too.
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "ActionType::SYSTEM_SWITCH_TO_USE_CASE"},
        {1, "ActionType::SYSTEM_PUSH_USE_CASE"},
        {11, "ActionType::SYSTEM_TIMER_FIRED"},
        {42, "ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON"},
        {82, "ActionType::SYSTEM_MAIN_WINDOW_UPDATED_MEASURE_BUTTON_STATUS"},
        {83, "ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY"},
        {93, "ActionType::USER_MEASURE_SETTING_DIALOG_UPDATED_GUI"},
        {128, "ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB"},
        {130, "ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SETUP_TAB"},
        {181, "ActionType::USER_USB_PORT_INSERTED_INSTRUMENT"},
        {186, "ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT"},
        {187, "ActionType::USER_MAIN_WINDOW_CHANGED_LIST_LAYOUT"},
        // No text: the three unnamed values and anything outside the vocabulary.
        {48, ""},
        {68, ""},
        {129, ""},
        {-1, ""},
        {188, ""},
        {200, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ActionTypeName(c.value), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(ActionTypeName(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT),
              QStringLiteral("ActionType::USER_USB_PORT_REMOVED_INSTRUMENT"));
    // The enumerator form must also give an empty text for an unnamed value. A null QString equals
    // an empty one, so either result passes.
    EXPECT_EQ(ActionTypeName(ActionType::USER_MAIN_WINDOW_PRESSED_COLOR_WINDOW_BUTTON), QString());
}

TEST(ActionTypeNames, TableHas185EntriesThatFollowTheNamingScheme)
{
    // The 188 values from 0 to 187 less the three unnamed ones.
    EXPECT_EQ(ActionTypeNameCount(), 185);
    for (int value = 0; value < ActionTypeCount; ++value) {
        const QString text = ActionTypeName(value);
        if (value == 48 || value == 68 || value == 129) {
            EXPECT_TRUE(text.isEmpty()) << value;
            // An empty text has no prefix and would fail the check below.
            continue;
        }
        EXPECT_TRUE(text.startsWith(QStringLiteral("ActionType::SYSTEM_"))
                    || text.startsWith(QStringLiteral("ActionType::USER_")))
            << value << " " << text.toStdString();
    }
    EXPECT_EQ(ActionTypeNameCount(), 185);  // lookups add nothing
}

} // namespace
