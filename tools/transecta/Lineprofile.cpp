#include "tools/transecta/Lineprofile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "platform/win/SystemInfo.h"

namespace {

// The walk of a line: n = floor(L + 1) cross-sections of 2r + 1 points each, in single precision.
struct Walk {
    float ux = 0, uy = 0;   // unit vector along the line, (0, 0) for a line of length 0
    int n = 0, r = 0;
};

// False when the ends or the width are not finite numbers.
bool MakeWalk(float x1, float y1, float x2, float y2, float width, Walk& w)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float L = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(L) || !std::isfinite(width)) return false;
    if (L != 0) {
        w.ux = dx / L;
        w.uy = dy / L;
    }
    w.n = static_cast<int>(std::floor(L + 1));
    w.r = static_cast<int>(std::floor((width - 1) * 0.5f));
    return true;
}

// visit(i, px, py) for every point of cross-section i, from offset +r to -r.
template <class Visit>
void WalkLine(const Walk& w, float x1, float y1, Visit&& visit)
{
    float sx = x1 - w.r * w.uy, sy = y1 + w.r * w.ux;
    for (int i = 0; i < w.n; ++i) {
        float px = sx, py = sy;
        for (int k = -w.r; k <= w.r; ++k) {
            visit(i, px, py);
            px += w.uy;
            py -= w.ux;
        }
        sx += w.ux;
        sy += w.uy;
    }
}

// The pixel index of a point coordinate when it lies within begin … end (tested before it
// becomes an integer).
bool PixelIndex(float p, int begin, int end, int& index)
{
    if (!(p >= begin && p <= end)) return false;
    index = static_cast<int>(p);
    return true;
}

} // namespace

VqFloatMatrix LineProfile(const VqFloatMatrix& image, float x1, float y1, float x2, float y2, float width)
{
    Walk walk;
    if (!MakeWalk(x1, y1, x2, y2, width, walk)) {
        VqFloatMatrix none(1);
        none.Fill(0);
        return none;
    }
    std::vector<float> sum(walk.n, 0.0f);
    std::vector<int> count(walk.n, 0);
    WalkLine(walk, x1, y1, [&](int i, float px, float py) {
        int col = 0, row = 0;
        if (!PixelIndex(std::floor(px + 0.5f), image.GetColBegin(), image.GetColEnd(), col)) return;
        if (!PixelIndex(std::floor(py + 0.5f), image.GetRowBegin(), image.GetRowEnd(), row)) return;
        sum[i] += image.At(col, row);
        ++count[i];
    });
    VqFloatMatrix profile(walk.n);
    for (int i = 0; i < walk.n; ++i) profile.GetData()[i] = count[i] > 0 ? sum[i] / count[i] : 0.0f;
    return profile;
}

void FillLine(VqFloatMatrix& image, float x1, float y1, float x2, float y2, float width, float value)
{
    Walk walk;
    if (!MakeWalk(x1, y1, x2, y2, width, walk)) return;
    WalkLine(walk, x1, y1, [&](int, float px, float py) {
        int col = 0, row = 0;
        if (!PixelIndex(std::floor(px), image.GetColBegin(), image.GetColEnd(), col)) return;
        if (!PixelIndex(std::floor(py), image.GetRowBegin(), image.GetRowEnd(), row)) return;
        image.At(col, row) = value;
    });
}

void PowerSpectrumOverWavelength(std::vector<long double>& x, std::vector<long double>& y,
                                 const VqFloatMatrix& profile, int threads)
{
    const int n = profile.GetCount();
    std::vector<long double> p(n);
    for (int i = 0; i < n; ++i) p[i] = profile.GetData()[i];
    x.assign(n, 0.0L);
    y.assign(n, 0.0L);
    const long double twoPi = 2 * std::numbers::pi_v<long double>;
    auto spectrum = [&](int first, int step) {
        for (int m = first; m < n; m += step) {
            const long double lambda = 2 + 0.25L * m;
            const long double f = 1 / lambda;
            long double C = 0, S = 0;
            for (int k = 0; k < n; ++k) {
                C += p[k] * std::cos(twoPi * k * f);
                S += p[k] * std::sin(twoPi * k * f);
            }
            x[m] = lambda;
            y[m] = C * C + S * S;
        }
    };
    int workers = threads > 0 ? threads : std::max(1, win::UsableProcessorCount());
    // A short profile is not worth a thread.
    workers = std::min(workers, std::max(1, n / 64));
    if (workers == 1) {
        spectrum(0, 1);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < workers; ++t) pool.emplace_back(spectrum, t, workers);
    for (std::thread& t : pool) t.join();
}
