// Screenshots of the spectrum and trend graphs for a look by eye, into $LUMIVO_SCREENSHOT_DIR (or
// build/screenshots/graphs) at 1000 x 300 and the entry's ratio: the empty spectrum, a 2856 K
// source of the simulator with its peak marker, an all-zero spectrum, the trend of 2 and of 25
// measurements in each colour space (values through the colour library), and exports on white and
// black, in English, Japanese and Chinese.

#include "GraphTestSupport.h"

#include "app/records/Language.h"
#include "app/records/MeasResultFill.h"
#include "common/CommonUtilLook.h"
#include "device/ColorCalcUtil.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"
#include "simulator/Spectrum.h"

#include <algorithm>

namespace {

QString Folder()
{
    const QString folder = qEnvironmentVariableIsSet("LUMIVO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("LUMIVO_SCREENSHOT_DIR")
                               : ScreenshotFolder();
    QDir().mkpath(folder);
    return folder;
}

void Save(const QImage& image, const QString& name)
{
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(Folder() + QStringLiteral("/%1_x%2.png").arg(name, RatioTag()))) << name.toStdString();
}

App::CalcSettings Settings()
{
    App::CalcSettings settings;
    settings.cmfList.resize(1);
    settings.whitePointList = {{App::WhitePointType::D65_2, {}, 95.047, 100.0, 108.883, 0.3127, 0.3290}};
    return settings;
}

// One measurement of a blackbody source, its colour values from the colour library.
App::MeasurementResult Measure(double temperatureK, double luminance)
{
    vqsim::LightSource source;
    source.temperatureK = temperatureK;
    source.luminance = luminance;
    App::MeasurementResult result;
    result.spectrum = vqsim::SourceSpectrum(source);
    result.startWavelength = 380;
    result.endWavelength = 780;
    result.wavelengthStep = 1;
    tagVQMultipleOutputData values{};
    std::vector<QString> errors;
    EXPECT_TRUE(ColorCalcUtil::CalculateColorValues(result.spectrum, Settings(), false, values, errors));
    App::ColorValues colors{};
    for (int i = 0; i < OUTPUT_COUNT; ++i)
        colors[static_cast<std::size_t>(i)] = {values.entry[i].value, values.entry[i].valid};
    App::SetColorValues(result, colors);
    return result;
}

class SpectrumTrendScreenshots : public ::testing::Test {
protected:
    template <typename Graph>
    void Show(Graph& graph)
    {
        graph.resize(1000, 300);
        graph.show();
    }
};

TEST_F(SpectrumTrendScreenshots, SpectrumGraph)
{
    const App::MeasurementResult source = Measure(2856, 100);
    App::MeasurementResult zero = source;
    std::fill(zero.spectrum.begin(), zero.spectrum.end(), 0.0);
    ForEachLanguage([&](const QString& language) {
        CommonUtil::ChooseUiFontFamily(language == "en" ? App::English
                                       : language == "ja" ? App::Japanese
                                                          : App::Chinese);
        App::SpectrumGraph graph(nullptr);
        Show(graph);
        Save(graph.Pixmap().toImage(), "spectrum_empty_" + language);
        graph.SetSpectrum(GraphPainter::MakeSpectrumGraphData(source));
        Save(graph.Pixmap().toImage(), "spectrum_2856K_" + language);
        if (language == "en") {
            Save(graph.RenderToPixmap(Qt::white), "spectrum_2856K_export_white");
            Save(graph.RenderToPixmap(Qt::black), "spectrum_2856K_export_black");
        }
        graph.SetSpectrum(GraphPainter::MakeSpectrumGraphData(zero));
        Save(graph.Pixmap().toImage(), "spectrum_zero_" + language);
    });
    CommonUtil::ChooseUiFontFamily(App::English);
}

TEST_F(SpectrumTrendScreenshots, TrendGraph)
{
    std::vector<App::MeasurementResult> measurements;
    for (int i = 0; i < 25; ++i)
        measurements.push_back(Measure(2500 + 90 * i + (i % 3) * 60, 80 + 1.6 * i + (i % 4) * 3));
    ForEachLanguage([&](const QString& language) {
        CommonUtil::ChooseUiFontFamily(language == "en" ? App::English
                                       : language == "ja" ? App::Japanese
                                                          : App::Chinese);
        for (const int count : {2, 25}) {
            App::TrendGraph graph(nullptr);
            Show(graph);
            for (int i = 0; i < count; ++i)
                graph.AddValue(measurements[static_cast<std::size_t>(i)]);
            graph.RefreshRanges();
            for (int space = 0; space <= 5; ++space) {
                graph.SetColorSpace(static_cast<App::ColorSpace>(space));
                Save(graph.Pixmap().toImage(), QStringLiteral("trend_%1_%2_%3").arg(space).arg(count).arg(language));
                if (language == "en" && count == 25 && space == 1) {
                    Save(graph.RenderToPixmap(Qt::white), "trend_1_25_export_white");
                    Save(graph.RenderToPixmap(Qt::black), "trend_1_25_export_black");
                }
            }
        }
    });
    CommonUtil::ChooseUiFontFamily(App::English);
}

} // namespace
