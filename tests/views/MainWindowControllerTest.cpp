// The main window's controller on the real view, offscreen.
#include "views/support/MainWindowFixture.h"

#include <gtest/gtest.h>

namespace {

using MainWindowTest::MainWindowFixture;

class MainWindowController : public MainWindowFixture {};

TEST_F(MainWindowController, StartsHiddenWithTheListAndSpectrum)
{
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(ui->m_tblMeasList->columnCount(), 0);
    EXPECT_FALSE(ui->m_tblMeasList->isHidden());
    EXPECT_TRUE(ui->m_trendGraph->isHidden());
    EXPECT_FALSE(ui->m_spectrumGraphGroup->isHidden());
    EXPECT_EQ(ui->m_lblPeakValue->text(), "---.--[nm]");
    EXPECT_EQ(actions->Count(), 0u);
}

} // namespace
