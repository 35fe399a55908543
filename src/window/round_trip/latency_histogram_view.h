#pragma once

#include "round_trip/round_trip_figures.h"

#include <QColor>
#include <QWidget>

// The round trip's latencies drawn as a histogram: one bar per bin, its height the bin's share
// of the fullest bin, on a plain background.
class LatencyHistogramView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QColor kBackground{255, 255, 255};
    static constexpr QColor kBar{0, 128, 128};
    // The bar width is at most this share of the whole.
    static constexpr int kFewestSlots = 10;

    explicit LatencyHistogramView(QWidget *parent = nullptr);

    void setHistogram(const velbrin::LatencyHistogram &histogram);
    const velbrin::LatencyHistogram &histogram() const { return m_histogram; }

    QSize sizeHint() const override { return {400, 140}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    velbrin::LatencyHistogram m_histogram;
};
