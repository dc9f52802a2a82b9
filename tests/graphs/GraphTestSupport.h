#pragma once

// Shared pieces of the graph widget tests: English texts for every test, the device pixel ratio
// the CTest entry expects, pixel sampling in logical coordinates, and a small line graph that
// shows the trend frame.

#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "graphs/BaseLineGraph.h"
#include "graphs/BitmapGenerator.h"
#include "graphs/GraphConstants.h"
#include "graphs/GraphPainter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QRectF>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

class EnglishTextsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(LoadLocalizationResource(qApp, App::English)); }
};

// The ratio the entry runs at (LUMIVO_EXPECT_DPR, else 1).
inline double ExpectedDevicePixelRatio()
{
    const QByteArray value = qgetenv("LUMIVO_EXPECT_DPR");
    return value.isEmpty() ? 1.0 : value.toDouble();
}

// True when a device pixel whose centre lies in the logical rectangle satisfies the predicate.
inline bool AnyPixel(const QImage& image, const QRectF& logical, const std::function<bool(QColor)>& predicate)
{
    const double d = image.devicePixelRatio();
    const int x0 = std::max(0, static_cast<int>(std::floor(logical.left() * d)));
    const int x1 = std::min(image.width() - 1, static_cast<int>(std::ceil(logical.right() * d)));
    const int y0 = std::max(0, static_cast<int>(std::floor(logical.top() * d)));
    const int y1 = std::min(image.height() - 1, static_cast<int>(std::ceil(logical.bottom() * d)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const QPointF centre((x + 0.5) / d, (y + 0.5) / d);
            if (logical.contains(centre) && predicate(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

// Text is antialiased: glyph pixels are judged by kind, not by exact colour.
inline bool IsWhitish(QColor c)
{
    return c.red() > 160 && c.green() > 160 && c.blue() > 160;
}
inline bool IsTitleBlue(QColor c)
{
    return c.blue() > c.red() + 40 && c.green() > c.red() + 20;
}

inline bool AnyPixelOf(const QImage& image, const QRectF& logical, const QColor& colour)
{
    return AnyPixel(image, logical, [&](QColor c) { return c.rgb() == colour.rgb(); });
}

// The colour at a logical point.
inline QColor PixelAt(const QImage& image, double x, double y)
{
    const double d = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * d), static_cast<int>(y * d));
}

inline QString ScreenshotFolder()
{
    const QString folder = QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/graphs");
    QDir().mkpath(folder);
    return folder;
}

// The ratio in file names: "1", "1.5", "2".
inline QString RatioTag()
{
    return QString::number(FormatUtil::GetDevicePixelRatio());
}

// Runs `run` in English, Japanese and Chinese with the language's tag ("en", "ja", "zh"), then
// goes back to English.
inline void ForEachLanguage(const std::function<void(const QString& tag)>& run)
{
    const struct {
        App::Language language;
        const char* tag;
    } languages[] = {{App::English, "en"}, {App::Japanese, "ja"}, {App::Chinese, "zh"}};
    for (const auto& l : languages) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, l.language));
        run(QString::fromLatin1(l.tag));
    }
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
}

// The vertical grid lines inside the plot area: runs of pixel columns that hold grid dots at some
// heights of the plot.
inline int VerticalGridLines(const QImage& image, const PlotArea& area,
                             std::initializer_list<double> heights = {0.05, 0.15, 0.35, 0.6, 0.85, 0.95})
{
    int lines = 0;
    bool inLine = false;
    for (int x = area.left + 2; x <= area.right - 2; ++x) {
        bool grid = false;
        for (double fy : heights) {
            const double y = area.bottom - area.height * fy;
            grid = grid || AnyPixelOf(image, QRectF(x, y - 4, 1, 8), GraphConstants::GridColor);
        }
        lines += grid && !inLine ? 1 : 0;
        inLine = grid;
    }
    return lines;
}

// A line graph that shows the trend frame with the trend graph's margins.
class FrameGraph : public App::BaseLineGraph, public BitmapGenerator {
public:
    explicit FrameGraph(QWidget* parent = nullptr) : App::BaseLineGraph(parent) {}

    void Clear() override
    {
        count = 0;
        Redraw();
    }
    void Redraw() override
    {
        if (width() <= 0 || height() <= 0)
            return;
        ++redraws;
        GraphPainter::TrendFrame frame = TrendFrameOf(width(), height());
        frame.count = count;
        frame.withNumbers = count >= 3;
        frame.withTitlesAndLegend = true;
        frame.colorSpace = colorSpace;
        ShowPixmap(GraphPainter::DrawTrendFrame(frame));
    }

    std::shared_ptr<BitmapGenerator> Clone() override
    {
        auto twin = std::make_shared<FrameGraph>();
        twin->count = count;
        twin->colorSpace = colorSpace;
        twin->CopyLineGraphState(*this);
        twin->ResizeScaled(GraphSize(), 1.0f, 1.0f);
        return twin;
    }
    void SetBackgroundColor(const QColor& color) override { SetLineGraphBackground(color); }
    QSize GraphSize() override { return size(); }
    float ScaleX() override { return 1.0f; }
    float ScaleY() override { return 1.0f; }
    void ResizeScaled(QSize size, float sx, float sy) override { ResizeLineGraph(size, sx, sy); }
    QImage RenderToImage() override { return RenderLineGraphImage(); }

    int count = 0;
    int colorSpace = 1;
    int redraws = 0;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        plotArea = PlotArea(105, 30, event->size().width() - 123,
                            event->size().height() - 32 - GraphConstants::PlotBottomReserve);
        App::BaseLineGraph::resizeEvent(event);
    }
};
