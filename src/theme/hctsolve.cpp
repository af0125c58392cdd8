#include "theme/hct.h"
#include "theme/hctinternal.h"

#include <cmath>

namespace Hct {

using internal::hueTerms;
using internal::HueTerms;
using internal::toArgbWith;

namespace {

// Appearances of the clipped colours of one solve and their distance from the
// requested hue. The chroma steps of a solve keep landing on the same few
// colours, and each costs a full CAM16 conversion.
class AppearanceCache
{
public:
    explicit AppearanceCache(double hue)
        : m_hue(hue)
    {
    }

    const Cam &appearance(int argb, double *distance)
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_argb[i] == argb) {
                *distance = m_distance[i];
                return m_cam[i];
            }
        }
        const int slot = m_count < kSize ? m_count++ : (m_next++ % kSize);
        m_argb[slot] = argb;
        m_cam[slot] = Cam::fromArgb(argb);
        const Cam &cam = m_cam[slot];
        const Cam reference {
            m_hue, cam.chroma, cam.j, cam.chroma * ViewingConditions::standard().fLRoot, 0.0};
        m_distance[slot] = cam.distance(reference);
        *distance = m_distance[slot];
        return cam;
    }

private:
    static constexpr int kSize = 32;
    double m_hue;
    int m_count = 0;
    int m_next = 0;
    int m_argb[kSize];
    Cam m_cam[kSize];
    double m_distance[kSize];
};

bool searchJ(double hue, double chroma, double tone, Cam *outCam, AppearanceCache &cache)
{
    using namespace detail;
    double low = 0.0;
    double high = 100.0;
    double bestdL = 1000.0;
    double bestdE = 1000.0;
    bool found = false;
    Cam best {};

    // As the J interval narrows, steps keep landing on the same clipped
    // colour; its L* is then that of the last step.
    int lastClipped = 0;
    bool haveLast = false;
    double lastLstar = 0.0;

    // A luminance well outside this band cannot be within kDlMax of the tone
    // and only decides the direction; its L* is then not needed.
    const double yBelow = yFromLstar(tone - 0.5);
    const double yAbove = yFromLstar(tone + 0.5);

    const HueTerms terms = hueTerms(hue);
    while (std::fabs(low - high) > kLightnessSearchEndpoint) {
        const double mid = low + (high - low) / 2.0;
        const int clipped = toArgbWith(terms, mid, chroma);
        if (!haveLast || clipped != lastClipped) {
            double xyz[3];
            xyzFromArgb(clipped, xyz);
            if (xyz[1] < yBelow) {
                low = mid;
                continue;
            }
            if (xyz[1] > yAbove) {
                high = mid;
                continue;
            }
            lastClipped = clipped;
            haveLast = true;
            lastLstar = lstarFromY(xyz[1]);
        }
        const double clippedLstar = lastLstar;
        const double dL = std::fabs(tone - clippedLstar);

        if (dL < kDlMax) {
            double dE = 0.0;
            const Cam &camClipped = cache.appearance(clipped, &dE);
            if (dE <= kDeMax && dE <= bestdE) {
                bestdL = dL;
                bestdE = dE;
                best = camClipped;
                found = true;
            }
        }

        if (found && bestdL == 0.0 && bestdE == 0.0)
            break;

        if (clippedLstar < tone)
            low = mid;
        else
            high = mid;
    }

    if (found)
        *outCam = best;
    return found;
}

} // namespace

namespace detail {

bool findCamByJ(double hue, double chroma, double tone, Cam *outCam)
{
    AppearanceCache cache(hue);
    return searchJ(hue, chroma, tone, outCam, cache);
}

} // namespace detail

int solve(double hue, double chroma, double tone)
{
    const double roundedTone = std::round(tone);
    if (chroma < 1.0 || roundedTone <= 0.0 || roundedTone >= 100.0)
        return argbFromLstar(tone);

    hue = sanitizeDegrees(hue);
    double high = chroma;
    double mid = chroma;
    double low = 0.0;
    bool isFirstLoop = true;
    bool haveAnswer = false;
    Cam answer {};

    AppearanceCache cache(hue);
    while (std::fabs(low - high) >= detail::kChromaSearchEndpoint) {
        Cam possible {};
        const bool ok = searchJ(hue, mid, tone, &possible, cache);
        if (isFirstLoop) {
            if (ok)
                return Cam::toArgb(possible.j, possible.chroma, possible.hue);
            isFirstLoop = false;
            mid = low + (high - low) / 2.0;
            continue;
        }
        if (ok) {
            answer = possible;
            haveAnswer = true;
            low = mid;
        } else {
            high = mid;
        }
        mid = low + (high - low) / 2.0;
    }

    if (haveAnswer)
        return Cam::toArgb(answer.j, answer.chroma, answer.hue);
    return argbFromLstar(tone);
}

} // namespace Hct
