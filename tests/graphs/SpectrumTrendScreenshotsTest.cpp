// Screenshots of the spectrum and trend graphs for a look by eye, into $LUMIVO_SCREENSHOT_DIR (or
// build/screenshots/graphs) at 1000 x 300 and the entry's ratio: the empty spectrum, a 2856 K
// source of the simulator with its peak marker, an all-zero spectrum, the trend of 2, of 25 and of
// 20000 measurements (the 25 in turn, each 800 times) in each colour space (values through the colour
// library), and exports on white and black, in English, Japanese and Chinese.

#include "GraphTestSupport.h"

#include "app/records/Language.h"
#include "app/records/MeasResultFill.h"
#include "common/CommonUtilLook.h"
#include "device/ColorCalcUtil.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"
#include "simulator/Spectrum.h"

#include <algorithm>
#include <cmath>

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

bool IsPeakPink(QColor c)
{
    return c.red() > 200 && c.green() < 140 && c.blue() > 70 && c.blue() < 170;
}

// The curve of the data at its height at three wavelengths with nothing whitish well above it, and
// the peak marker in the column of the peak wavelength.
void ExpectSpectrumDrawn(const App::SpectrumGraph& graph, const App::SpectrumGraphData& data, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const QImage image = graph.Pixmap().toImage();
    const PlotArea a = graph.GetPlotArea();
    for (const int nm : {450, 550, 650}) {
        const double fy = (data.values[static_cast<std::size_t>(nm - 380)] - data.axisMin) / (data.axisMax - data.axisMin);
        const QPoint p = GraphPainter::ToPixel(a, (nm - 380) / 400.0, fy);
        EXPECT_TRUE(AnyPixel(image, QRectF(p.x() - 2, p.y() - 3, 4, 6), IsWhitish)) << nm;
        EXPECT_FALSE(AnyPixel(image, QRectF(p.x() - 2, a.top + 2, 4, p.y() - 12 - a.top), IsWhitish)) << nm;
    }
    const int peak = GraphPainter::ToPixel(a, (data.peakWavelength - 380) / 400.0, 0).x();
    EXPECT_TRUE(AnyPixel(image, QRectF(peak - 2, a.top, 4, a.height), IsPeakPink)) << data.peakWavelength;
    EXPECT_FALSE(AnyPixel(image, QRectF(a.left + 2, a.top, peak - 12 - a.left, a.height), IsPeakPink));
}

// From three measurements on, the pen colour of every series of the colour space is in the plot
// area; below three the plot area holds none of them.
void ExpectTrendDrawn(const App::TrendGraph& graph, int space, int count, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const QImage image = graph.Pixmap().toImage();
    const PlotArea a = graph.GetPlotArea();
    const QRectF plot(a.left + 2.0, a.top + 2.0, a.width - 4.0, a.height - 4.0);
    for (const QPen& pen : GraphPainter::SeriesPens(space, graph.BackgroundColor())) {
        const QColor colour = pen.color();
        const bool drawn = AnyPixel(image, plot, [&](QColor c) {
            return std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24
                   && std::abs(c.blue() - colour.blue()) < 24;
        });
        EXPECT_EQ(drawn, count >= 3) << colour.name().toStdString();
    }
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
        const App::SpectrumGraphData data = GraphPainter::MakeSpectrumGraphData(source);
        graph.SetSpectrum(data);
        ExpectSpectrumDrawn(graph, data, "spectrum_2856K_" + language);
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
        for (const int count : {2, 25, 20000}) {
            App::TrendGraph graph(nullptr);
            Show(graph);
            for (int i = 0; i < count; ++i)
                graph.AddValue(measurements[static_cast<std::size_t>(count <= 25 ? i : i * 25 / count)]);
            graph.RefreshRanges();
            for (int space = 0; space <= 5; ++space) {
                graph.SetColorSpace(static_cast<App::ColorSpace>(space));
                ExpectTrendDrawn(graph, space, count, QStringLiteral("trend_%1_%2_%3").arg(space).arg(count).arg(language));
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
