#pragma once

#include "display/waveform.h"

#include <QFrame>
#include <vector>

// A drawing panel: a teal surface inside a sunken border on which straight horizontal lines
// are drawn in white. It keeps what was drawn, so a panel that was covered comes back as it
// was. Coordinates are device-independent pixels of the area inside the border.
class PictureBox : public QFrame
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void Cls();
    void drawSegments(const std::vector<velbrin::Segment> &segments);
    const std::vector<velbrin::Segment> &segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<velbrin::Segment> m_segments;
};
