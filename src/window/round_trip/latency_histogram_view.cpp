#include "window/round_trip/latency_histogram_view.h"

#include <QPainter>

#include <algorithm>

LatencyHistogramView::LatencyHistogramView(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Latency histogram"));
    setMinimumSize(200, 80);
}

void LatencyHistogramView::setHistogram(const velbrin::LatencyHistogram &histogram)
{
    m_histogram = histogram;
    update();
}

void LatencyHistogramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const auto &counts = m_histogram.counts;
    const std::size_t fullest =
        counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (fullest == 0) {
        return;
    }
    // Bars share the width whole pixels each, left-aligned, so that one bar never blurs into
    // the next; a few bins take no more than their share of ten, so that a steady path reads
    // as a narrow peak rather than a filled panel.
    const int slots = std::max(kFewestSlots, static_cast<int>(counts.size()));
    const int barWidth = std::max(1, width() / slots);
    for (std::size_t bin = 0; bin < counts.size(); ++bin) {
        const int barHeight =
            static_cast<int>(static_cast<double>(height()) * static_cast<double>(counts[bin]) /
                             static_cast<double>(fullest));
        if (barHeight > 0) {
            painter.fillRect(static_cast<int>(bin) * barWidth, height() - barHeight, barWidth,
                             barHeight, kBar);
        }
    }
}
