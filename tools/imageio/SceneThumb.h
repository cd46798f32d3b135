// How alike two scenes look to the eye, for the days sheet and the check that no two shops
// are recolours of one drawing: both must measure the same way, so they share this.
#pragma once

#include "tools/imageio/ImageIo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// A scene shrunk to 32 x 24 grey cells (area means), less the picture's mean grey and
// scaled to a spread of 50 grey levels: a recolour of one drawing, lighter, darker or
// softer, then still looks like that drawing.
inline std::vector<double> GreyThumb(const TRgbaImage& pic)
{
    constexpr int kW = 32, kH = 24;
    std::vector<double> cells(kW * kH, 0.0);
    std::vector<int> counts(kW * kH, 0);
    for (int y = 0; y < pic.Height; ++y)
        for (int x = 0; x < pic.Width; ++x) {
            const uint8_t* p = pic.At(x, y);
            const int cell = (y * kH / pic.Height) * kW + x * kW / pic.Width;
            cells[cell] += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            ++counts[cell];
        }
    double mean = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i] /= std::max(1, counts[i]);
        mean += cells[i] / double(cells.size());
    }
    double spread = 0;
    for (double& cell : cells) {
        cell -= mean;
        spread += cell * cell / double(cells.size());
    }
    spread = std::sqrt(spread);
    if (spread > 0)
        for (double& cell : cells)
            cell *= 50 / spread;
    return cells;
}

// The mean difference of two thumbnails' cells, in grey levels.
inline double MeanDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return a.empty() ? 0 : sum / double(a.size());
}
