// The main window with measured rows, one failed row and the current data filled, in English,
// Japanese and Chinese with the application's style sheet, under the build tree or into
// LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "graphs/ChromaGraph.h"
#include "graphs/GraphPainter.h"
#include "graphs/SpectrumGraph.h"
#include "support/BoundedWidgetWait.h"
#include "support/NullActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/support/MainWindowRowsSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using MainWindowTest::AllColumns;
using MainWindowTest::FailedResult;
using MainWindowTest::MeasuredResult;

// The label's text fits its width.
bool Fits(const QLabel* label)
{
    // contentsRect leaves out the label's frame and margins, so the text is measured against the
    // space it is really drawn in. Text exactly as wide as that space still counts as fitting.
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width();
}

TEST(MainWindowRowsScreenshots, MeasuredRowsInThreeLanguages)
{
    // The folder is shared by all the languages; the language's name at the start of each file
    // name keeps the pictures apart.
    const QString folder = DialogTest::ScreenshotFolder("main-window-rows");
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        // The language is chosen before the view and controller are built, and both are built anew
        // for each language, so no rows, graph points or texts carry over from the previous pass.
        auto view = std::make_shared<MainWindowView>(nullptr, nullptr);
        auto controller =
            std::make_shared<MainWindowViewController>(view, nullptr, std::make_shared<NullActionCreator>(), nullptr);
        Ui::MainWindowView* ui = view->ui;
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        controller->SetUiState(MainWindowViewController::StateReady);
        MainWindowTestAccess::SetColumns(*controller, AllColumns());

        // The reply OK05 gives this row the warning colour and the failed row has the error
        // colour, so one picture shows the different row colours together.
        auto warned = MeasuredResult(1.5);
        warned->statusText = QStringLiteral("OK05");
        // The order matters below: index 2 is the failed row that the list is scrolled to, and
        // index 3 is added last, which makes it the current row behind the labels, the spectrum
        // and the peak.
        const std::shared_ptr<App::MeasurementResult> results[] = {MeasuredResult(0), warned, FailedResult(),
                                                                   MeasuredResult(3)};
        for (const auto& result : results) {
            controller->AddMeasRow(result);
            const auto& c = result->colorValues;
            const auto at = [&c](App::ColorValueIndex i) { return c[static_cast<std::size_t>(i)].value; };
            // The test feeds the graph itself, one point for each row. The completed flag goes
            // along, so the failed result is passed to the graph as a point that is not completed.
            ui->m_chromaGraph->AddPoint(App::ChromaPointData{at(App::ColorValueIndex::SmallX),
                                                             at(App::ColorValueIndex::SmallY),
                                                             at(App::ColorValueIndex::UPrime),
                                                             at(App::ColorValueIndex::VPrime), 0.0, 0.0,
                                                             result->completed},
                                        nullptr);
        }
        ui->m_chromaGraph->HighlightLastPoint();
        ui->m_spectrumGraph->SetSpectrum(GraphPainter::MakeSpectrumGraphData(*results[3]));
        ui->m_chkShowPeak->setChecked(true);
        controller->SetPeakWavelength(results[3]->peakWavelength);
        // The waits come before the grab, because a grab taken earlier could hold a graph that is
        // still rendering or a window without its rows.
        BoundedWait::ChromaRenderEnd(*ui->m_chromaGraph);
        BoundedWait::Painted(*view, "a paint of the main window with the rows");

        const QString path = folder + QStringLiteral("/%1_rows.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(path)) << path.toStdString();

        // The last row was made with an offset of 3, which raises the Lv of 100.0 to 103.0. The
        // failed row before it must not have stayed the current one.
        EXPECT_EQ(ui->m_lblCurrentDataValue1->text(), "103.0") << l.name;
        for (const QLabel* label : std::initializer_list<const QLabel*>{ui->m_lblCurrentData1, ui->m_lblCurrentData2, ui->m_lblCurrentData3,
                                    ui->m_lblCurrentDataValue1, ui->m_lblCurrentDataValue2,
                                    ui->m_lblCurrentDataValue3, ui->m_lblCurrentDataUnit1, ui->m_lblPeakValue})
            EXPECT_TRUE(Fits(label)) << l.name << ' ' << label->objectName().toStdString();

        // The u',v' tab with a relative Y, and the failed row's cells.
        controller->SelectColorSpaceTab(App::ColorSpace::LvUv);
        // With this CMF the first label reads Y instead of Lv, which is the relative Y checked
        // after the second picture.
        controller->SetCmf(App::CmfStandard::Cie170_2_10);
        // Row 2 is the failed result, and column id 430 is the integration time, far to the right
        // of the colour values. Scrolling there brings cells into the picture that the first one
        // leaves out.
        ui->m_tblMeasList->scrollTo(ui->m_tblMeasList->Model()->index(2, controller->GetListColumn(430)));
        BoundedWait::ChromaRenderEnd(*ui->m_chromaGraph);
        BoundedWait::Painted(*view, "a paint of the main window on the u'v' tab");
        const QString uvPath = folder + QStringLiteral("/%1_rows_uv.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(uvPath)) << uvPath.toStdString();
        EXPECT_EQ(ui->m_lblCurrentData1->text(), "Y ") << l.name;
        for (const QLabel* label :
             std::initializer_list<const QLabel*>{ui->m_lblCurrentData1, ui->m_lblCurrentDataValue1, ui->m_lblCurrentDataValue2})
            EXPECT_TRUE(Fits(label)) << l.name << ' ' << label->objectName().toStdString();
    }
    // The style sheet and the language belong to the application object, which outlives this test,
    // so both are put back for the tests that run after it in the same process.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
