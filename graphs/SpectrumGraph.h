#pragma once

// The spectrum of one measurement: the absolute spectral value over 380 .. 780 nm, a colour bar of
// the visible spectrum under the wavelength axis and, when switched on, a dotted peak marker.

#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "graphs/BaseLineGraph.h"
#include "graphs/BitmapGenerator.h"
#include "graphs/GraphContextMenu.h"

#include <QPixmap>
#include <QString>

namespace App {

class SpectrumGraph : public BaseLineGraph, public BitmapGenerator {
    Q_OBJECT
public:
    explicit SpectrumGraph(QWidget* parent);

    // Always redraws.
    void SetSpectrum(const SpectrumGraphData& data);
    void Clear() override;
    void InitNumberFormat(const DisplayNumberFormat& format);
    // Redraws only for a new value.
    void SetNumberFormat(const DisplayNumberFormat& format);
    void SetShowPeak(bool show);
    // The menu texts and the axis texts in the current language.
    void Retranslate();
    GraphContextMenu* ContextMenu();

    void Redraw() override;

    std::shared_ptr<BitmapGenerator> Clone() override;
    void SetBackgroundColor(const QColor& color) override;
    QSize GraphSize() override;
    float ScaleX() override;
    float ScaleY() override;
    void ResizeScaled(QSize size, float sx, float sy) override;
    QImage RenderToImage() override;

    const SpectrumGraphData& Data() const { return data; }
    bool ShowPeak() const { return showPeak; }
    DisplayNumberFormat NumberFormat() const { return numberFormat; }
    const QPixmap& ColorBar() const { return colorBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Frame pass over the wavelengths start .. end.
    QPixmap SpectrumFrame(int start, int end, bool withWavelengthNumbers, bool withValueTitle) const;
    void DrawDataPicture(QPixmap& picture, int start, int end) const;

    bool showPeak = true;
    SpectrumGraphData data;
    DisplayNumberFormat numberFormat = DisplayNumberFormat::FixedPoint;
    int marginLeft = 104;
    int marginRight = 40;
    int marginTop = 16;
    int marginBottom = 64;
    int emptyStartWavelength = 380;
    int emptyEndWavelength = 780;
    int tickStep = 100;
    QString colorBarPath = QStringLiteral(":/images/spectrum_color_bar_2976@2x.png");
    QPixmap colorBar;
    GraphContextMenu contextMenu;
};

} // namespace App
