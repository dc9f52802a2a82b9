#pragma once

// The trend of the colour values of the current colour space over the measurement list: one entry
// per list row, in row order, the first value of the colour space on the left axis and the others
// on the right (X, Y and Z share the left axis), a legend above the plot.

#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "graphs/BaseLineGraph.h"
#include "graphs/BitmapGenerator.h"
#include "graphs/GraphContextMenu.h"
#include "graphs/GraphData.h"

namespace App {

class TrendGraph : public BaseLineGraph, public BitmapGenerator {
    Q_OBJECT
public:
    explicit TrendGraph(QWidget* parent);

    // The data change without a redraw; RefreshRanges recomputes the axes and redraws.
    void AddValue(const MeasurementResult& result);
    // An index that is not an entry's changes nothing.
    void RemoveValueAt(int index);
    // The first `count` entries removed at once, as RemoveValueAt(0) `count` times would.
    void RemoveFirstValues(int count);
    void RefreshRanges();
    void Clear() override;

    void InitColorSpace(const ColorSpace& space);
    // The setters store and redraw only for a new value (and, where they take it, with redraw).
    void SetColorSpace(const ColorSpace& space);
    void SetCmf(const CmfStandard& cmf, bool redraw);
    void SetIlluminanceMode(bool on, bool redraw);
    void SetLuminanceUnitFlag(bool siUnits, bool redraw);
    void InitNumberFormat(const DisplayNumberFormat& format);
    void SetNumberFormat(const DisplayNumberFormat& format, bool redraw);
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

    const GraphData& Data() const { return trendData; }
    int Count() const { return trendData.entryCount; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawDataPicture(QPixmap& picture) const;

    GraphData trendData;
    int colorSpace = static_cast<int>(ColorSpace::LvXy);
    int cmf = static_cast<int>(CmfStandard::Cie1931_2);
    bool illuminanceMode = false;
    bool siUnits = true;
    DisplayNumberFormat numberFormat = DisplayNumberFormat::FixedPoint;
    int marginLeft = 105;
    int marginRight = 123;
    int marginTop = 30;
    int marginBottom = 32;
    int minimumCount = 3;
    GraphContextMenu contextMenu;
};

} // namespace App
