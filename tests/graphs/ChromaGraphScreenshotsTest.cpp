// Screenshots of the chromaticity graph for a look by eye, into $LUMIVO_SCREENSHOT_DIR (or
// build/screenshots/chroma-graph): x,y, u',v' and a*b* at 100 %, 140 %, 250 % and 500 % with twenty markers,
// one highlighted, on screen and exported on white and black, in the font the program takes for each
// UI language.

#include "app/records/ChromaRecords.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "graphs/ChromaGraph.h"
#include "ChromaMarkerReference.h"
#include "support/BoundedWidgetWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWheelEvent>

#include <cmath>

namespace {

QString Folder()
{
    const QString folder = qEnvironmentVariableIsSet("LUMIVO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("LUMIVO_SCREENSHOT_DIR")
                               : QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/chroma-graph");
    QDir().mkpath(folder);
    return folder;
}

// Twenty measurements around the white point, in all three notations.
App::ChromaPointData Sample(int i)
{
    const double angle = i * 2.0 * M_PI / 20.0;
    const double radius = 0.04 + 0.01 * (i % 5);
    App::ChromaPointData d;
    d.x = 0.3127 + radius * std::cos(angle);
    d.y = 0.3290 + radius * std::sin(angle);
    const double denominator = -2.0 * d.x + 12.0 * d.y + 3.0;
    d.uPrime = 4.0 * d.x / denominator;
    d.vPrime = 9.0 * d.y / denominator;
    d.aStar = (30.0 + 3.0 * i) * std::cos(angle);
    d.bStar = (30.0 + 3.0 * i) * std::sin(angle);
    return d;
}

void StepTo(App::ChromaGraph& graph, int mag)
{
    QWidget* viewport = graph.View()->viewport();
    // Bounded: a wheel that stops magnifying fails the test instead of turning for ever.
    for (int step = 0; graph.Magnification() < mag; ++step) {
        ASSERT_LT(step, 1000) << "the wheel did not magnify to " << mag << " %: " << graph.Magnification() << " %";
        QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    }
    BoundedWait::ChromaRenderEnd(graph);
    QCoreApplication::processEvents();
}

// The languages and diagrams each screenshot is taken in.
const struct
{
    App::Language language;
    const char* tag;
} Languages[] = {{App::English, "en"}, {App::Japanese, "ja"}, {App::Chinese, "zh"}};
const char* const Kinds[] = {"xy", "uv", "ab"};

TEST(ChromaGraphScreenshots, DiagramsMagnificationsAndExports)
{
    for (const auto& l : Languages) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, l.language));
        CommonUtil::ApplyAppFont(nullptr, l.language);
        for (int kind = 0; kind < 3; ++kind)
            for (const int mag : {100, 140, 250, 500}) {
                App::ChromaGraph graph;
                graph.resize(440, 440);
                graph.View()->setAttribute(Qt::WA_UnderMouse);
                graph.View()->SetMinIntervalMs(0);
                for (int i = 0; i < 20; ++i)
                    graph.AddPoint(Sample(i), nullptr);
                graph.HighlightPointAt(7);
                graph.SetColorSpace(kind);
                graph.show();
                StepTo(graph, mag);
                const QString base = QStringLiteral("%1/%2_%3_%4").arg(Folder(), QLatin1String(Kinds[kind])).arg(mag).arg(
                    QLatin1String(l.tag));
                EXPECT_TRUE(graph.grab().save(base + QStringLiteral("_screen.png")));
                const QImage white = graph.RenderToPixmap(QColor(Qt::white));
                EXPECT_EQ(white.width(), static_cast<int>(4 * mag * white.devicePixelRatio()));
                EXPECT_TRUE(white.save(base + QStringLiteral("_export_white.png")));
                EXPECT_TRUE(graph.RenderToPixmap(QColor(Qt::black)).save(base + QStringLiteral("_export_black.png")));
            }
    }
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    CommonUtil::ApplyAppFont(nullptr, App::English);
}

// A full list's worth of points: 40,000 piled around the white point and spread over the diagram,
// the newest highlighted, at 100 % and 250 % on each diagram.
TEST(ChromaGraphScreenshots, FortyThousandPoints)
{
    for (const auto& l : Languages) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, l.language));
        CommonUtil::ChooseUiFontFamily(l.language);
        for (int kind = 0; kind < 3; ++kind)
            for (const int mag : {100, 250}) {
                App::ChromaGraph graph;
                graph.resize(440, 440);
                graph.View()->setAttribute(Qt::WA_UnderMouse);
                graph.View()->SetMinIntervalMs(0);
                for (int i = 0; i < 40000; ++i) {
                    App::ChromaPointData d = Sample(i % 20);
                    const double f = std::fmod(i * 0.618, 1.0) - 0.5;
                    const double g = std::fmod(i * 0.382, 1.0) - 0.5;
                    const double spread = i % 4 == 0 ? 0.1 : 0.01;
                    d.x += spread * f;
                    d.y += spread * g;
                    d.uPrime += spread * f;
                    d.vPrime += spread * g;
                    d.aStar += 400 * spread * f;
                    d.bStar += 400 * spread * g;
                    graph.AddPoint(d, nullptr);
                }
                graph.HighlightLastPoint();
                graph.SetColorSpace(kind);
                graph.show();
                StepTo(graph, mag);
                const QString name = QStringLiteral("%1/many_%2_%3_%4_screen.png")
                                         .arg(Folder(), QLatin1String(Kinds[kind]))
                                         .arg(mag)
                                         .arg(QLatin1String(l.tag));
                const QImage shot = graph.grab().toImage();
                EXPECT_TRUE(shot.save(name));
                // As the same points drawn as one disc item each; the markers are the same in
                // every language, so the slow reference picture is drawn in the first.
                if (&l == &Languages[0]) {
                    EXPECT_EQ(DifferentPixels(shot, GrabWithMarkersOneByOne(graph)), 0) << name.toStdString();
                }
            }
    }
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    CommonUtil::ChooseUiFontFamily(App::English);
}

} // namespace
