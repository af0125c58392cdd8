/*
 * Converts colours between packed sRGB and the CAM16 appearance model, and finds an sRGB colour
 * for a wanted hue, chroma and tone, where tone is L*. Colours pass from sRGB through linear RGB,
 * XYZ and cone responses to a Cam, and back the same way. solve() searches over chroma, and for
 * each try findCamByJ() searches over lightness, converting there and back to see what survives
 * clipping. Linear RGB and XYZ use a scale of 0 to 100, and both directions share one constant set
 * of viewing conditions.
 */
#include "hct.h"

#include <algorithm>
#include <cmath>

namespace Hct {

namespace {

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// CAM16's chromatic adaptation matrix M16, XYZ to cone space.
void conesFromXyz(const double xyz[3], double out[3])
{
    out[0] = 0.401288 * xyz[0] + 0.650173 * xyz[1] - 0.051461 * xyz[2];
    out[1] = -0.250268 * xyz[0] + 1.204414 * xyz[1] + 0.045854 * xyz[2];
    out[2] = -0.002079 * xyz[0] + 0.048952 * xyz[1] + 0.953127 * xyz[2];
}

} // namespace

// Lets the cone compression work on magnitudes and restore the sign afterwards; std::pow of a
// negative base with a fractional exponent would be NaN.
double sgn(double v)
{
    if (v < 0)
        return -1.0;
    if (v > 0)
        return 1.0;
    return 0.0;
}

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330 below.
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    return d;
}

// Undoes the sRGB transfer curve, from 0..255 to 0..100. Dark values use the straight segment:
// 10/255 is about 0.039 and gives 0.30, while 11/255 already takes the power branch.
double linearized(int rgb8)
{
    const double x = rgb8 / 255.0;
    if (x <= 0.040449936)
        return x / 12.92 * 100.0;
    return std::pow((x + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double rgbLin)
{
    const double x = rgbLin / 100.0;
    double v;
    // Negative input also takes the straight branch, so std::pow gets no negative base, and the
    // clip then makes it 0.
    if (x <= 0.0031308)
        v = 12.92 * x;
    else
        v = 1.055 * std::pow(x, 0.4166666666666667) - 0.055;
    // std::round rounds halves away from zero; clipping here is how every
    // out-of-gamut appearance lands in sRGB.
    const int channel = static_cast<int>(std::round(v * 255.0));
    return std::max(std::min(channel, 255), 0);
}

double lstarFromY(double y)
{
    const double yNorm = y / 100.0;
    if (yNorm <= kLabE)
        return kLabKappa * yNorm;
    return 116.0 * std::cbrt(yNorm) - 16.0;
}

// Inverse of lstarFromY(): L* 50 gives ft = 66/116, about 0.569, whose cube makes Y about 18.42.
double yFromLstar(double lstar)
{
    const double ft = (lstar + 16.0) / 116.0;
    const double ft3 = ft * ft * ft;
    // In the cube-root branch ft3 equals Y/100, so comparing it with the same limit makes both
    // functions change branch at the same point.
    if (ft3 > kLabE)
        return 100.0 * ft3;
    return 100.0 * (116.0 * ft - 16.0) / kLabKappa;
}

// Keeps the low eight bits of each channel and sets alpha to opaque. The work is done unsigned
// because a set top bit does not fit a positive int; white comes out as -1.
int argbFromRgb(int r, int g, int b)
{
    const unsigned v = 0xFF000000u | (unsigned(r & 0xFF) << 16) | (unsigned(g & 0xFF) << 8)
        | unsigned(b & 0xFF);
    return static_cast<int>(v);
}

int redOf(int argb)
{
    // The mask also drops the copies of the sign bit that shifting a negative int brings in.
    return (argb >> 16) & 0xFF;
}

int greenOf(int argb)
{
    return (argb >> 8) & 0xFF;
}

int blueOf(int argb)
{
    return argb & 0xFF;
}

// Writes three doubles to out and ignores alpha. The Y row sums to 1, so white has Y = 100.
void xyzFromArgb(int argb, double *out)
{
    const double r = linearized(redOf(argb));
    const double g = linearized(greenOf(argb));
    const double b = linearized(blueOf(argb));
    out[0] = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
    out[1] = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    out[2] = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;
}

// Each channel is clipped separately in delinearized(), so a colour outside sRGB may come back
// with another hue, chroma or lightness. The search below relies on measuring that result.
int argbFromXyz(double x, double y, double z)
{
    const double r = 3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z;
    const double g = -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z;
    const double b = 0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z;
    return argbFromRgb(delinearized(r), delinearized(g), delinearized(b));
}

// Gives the gray of this tone: L* 50 has Y of about 18.42 and yields 119 in each channel.
int argbFromLstar(double lstar)
{
    const int v = delinearized(yFromLstar(lstar));
    return argbFromRgb(v, v, v);
}

double lstarFromArgb(int argb)
{
    double xyz[3];
    xyzFromArgb(argb, xyz);
    return lstarFromY(xyz[1]);
}

// Computes the constants that both Cam conversions need. Changing an input here changes the
// meaning of hue, chroma and lightness everywhere in this code.
ViewingConditions ViewingConditions::make()
{
    const double adaptingLuminance = 63.66197723675813 * yFromLstar(50.0) / 100.0;
    const double c = 0.69;
    const double nc = 1.0;
    // M16 applied to the D65 white point (95.047, 100.0, 108.883).
    const double white[3] = {97.555292473, 101.64689848600003, 108.47692442799999};
    // Each entry is 100 divided by the white value above it, for example 100 / 97.555 = 1.02506.
    const double whiteInverse[3] = {1.0250597119338924, 0.9837978481337839, 0.9218550445387449};

    // The illuminant is not discounted: D follows the adapting luminance.
    double d = 1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0);
    // The adapting luminance is about 11.73, which makes d about 0.845.
    d = std::max(0.0, std::min(1.0, d));

    ViewingConditions vc{};
    // Blends each channel between 1 (no adaptation) and full adaptation to white: the first is
    // about 1 + 0.845 * 0.02506 = 1.021.
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * whiteInverse[i] + 1.0 - d;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);

    const double n = yFromLstar(50.0) / 100.0;
    const double nbb = 0.725 / std::pow(n, 0.2);

    // The response of white itself, using the same compression as Cam::fromArgb(). The two must
    // stay alike, since j is measured against aw and white would otherwise miss a lightness of
    // about 100.
    double a[3];
    for (int i = 0; i < 3; ++i) {
        const double fi = std::pow(fl * vc.rgbD[i] * white[i] / 100.0, 0.42);
        a[i] = 400.0 * fi / (fi + 27.13);
    }

    vc.aw = (40.0 * a[0] + 20.0 * a[1] + a[2]) / 20.0 * nbb;
    vc.nbb = nbb;
    vc.ncb = nbb;
    vc.c = c;
    vc.nc = nc;
    vc.n = n;
    vc.fl = fl;
    vc.fLRoot = std::pow(fl, 0.25);
    vc.z = 1.48 + std::sqrt(n);
    return vc;
}

const ViewingConditions &ViewingConditions::standard()
{
    // A function-local static: initialised once, safely against concurrent first calls.
    static const ViewingConditions vc = make();
    return vc;
}

// Measures a colour: adapt and compress the cone responses, form the opponent axes a and b, then
// derive hue from their angle, lightness from the achromatic response and chroma from their
// length. Alpha has no effect.
Cam Cam::fromArgb(int argb)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    double xyz[3];
    xyzFromArgb(argb, xyz);
    double cones[3];
    conesFromXyz(xyz, cones);

    double a3[3];
    for (int i = 0; i < 3; ++i) {
        const double ci = cones[i] * vc.rgbD[i];
        const double fi = std::pow(vc.fl * std::fabs(ci) / 100.0, 0.42);
        a3[i] = sgn(ci) * 400.0 * fi / (fi + 27.13);
    }

    const double a = (11.0 * a3[0] - 12.0 * a3[1] + a3[2]) / 11.0;
    const double b = (a3[0] + a3[1] - 2.0 * a3[2]) / 9.0;
    const double u = (20.0 * a3[0] + 20.0 * a3[1] + 21.0 * a3[2]) / 20.0;
    const double p2 = (40.0 * a3[0] + 20.0 * a3[1] + a3[2]) / 20.0;

    // atan2 gives -180 to 180 degrees, so -90 becomes 270.
    double hue = std::atan2(b, a) * 180.0 / kPi;
    if (hue < 0)
        hue += 360.0;
    else if (hue >= 360.0)
        hue -= 360.0;

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);

    // The shift is a whole turn, so the cosine below is the same with or without it; toArgb() gets
    // the same eHue without shifting.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(radians(huePrime) + 2.0) + 3.8);
    const double p1 = eHue * 3846.153846153846 * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, where u is 0.
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);

    const double chroma = alpha * std::sqrt(j / 100.0);
    const double m = chroma * vc.fLRoot;
    const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    return Cam{hue, chroma, j, m, s};
}

// Runs fromArgb() backwards from lightness, chroma and hue. The result is clipped to sRGB, so
// measuring it again can give different values.
int Cam::toArgb(double j, double chroma, double hue)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    // Black and zero chroma are set apart because j = 0 would divide by zero. With alpha 0, t,
    // gamma and both opponent values become 0.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t =
        std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.1111111111111112);
    const double hRad = radians(sanitizeDegrees(hue));
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * 3846.153846153846 * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;

    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // Solves for the length of the (a, b) vector, as hue fixes just its direction. With p2 this
    // gives three equations, solved for the three compressed responses below.
    const double gamma =
        23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;

    const double a3[3] = {
        (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0,
    };

    double cones[3];
    for (int i = 0; i < 3; ++i) {
        // Inverts 400 * f / (f + 27.13), which stays below 400. A magnitude past 400 makes the
        // quotient negative, and the clamp turns it into 0 before the fractional power.
        const double base = std::max(0.0, 27.13 * std::fabs(a3[i]) / (400.0 - std::fabs(a3[i])));
        const double ci = sgn(a3[i]) * (100.0 / vc.fl) * std::pow(base, 2.380952380952381);
        cones[i] = ci / vc.rgbD[i];
    }

    const double x = 1.86206786 * cones[0] - 1.01125463 * cones[1] + 0.14918677 * cones[2];
    const double y = 0.38752654 * cones[0] + 0.62144744 * cones[1] - 0.00897398 * cones[2];
    const double z = -0.0158415 * cones[0] - 0.03412294 * cones[1] + 1.04996444 * cones[2];
    return argbFromXyz(x, y, z);
}

// Rescales lightness for distances and keeps the ends in place: 0 stays 0, 100 gives 170 / 1.7 =
// 100, and 50 becomes about 63.
double Cam::jstar() const
{
    return 1.7000000000000002 * j / (1.0 + 0.007 * j);
}

double Cam::mstar() const
{
    // The factor is 1 / 0.0228, so small values pass nearly unchanged while large ones are
    // compressed.
    return std::log(1.0 + 0.0228 * m) * 43.859649122807014;
}

// With bstar(), turns the polar pair of hue and compressed colourfulness into flat coordinates, so
// that hues on both sides of 0 degrees compare as close.
double Cam::astar() const
{
    return mstar() * std::cos(radians(hue));
}

double Cam::bstar() const
{
    return mstar() * std::sin(radians(hue));
}

double Cam::distance(const Cam &other) const
{
    const double dJ = jstar() - other.jstar();
    const double dA = astar() - other.astar();
    const double dB = bstar() - other.bstar();
    return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
}

namespace detail {

// Bisects lightness at a fixed hue and chroma for an sRGB colour with the wanted tone. Returns
// false and leaves outCam alone when no try is close enough. On success outCam describes the
// clipped colour, whose chroma may differ from the one asked for.
bool findCamByJ(double hue, double chroma, double tone, Cam *outCam)
{
    double low = 0.0;
    double high = 100.0;
    double bestdL = 1000.0;
    double bestdE = 1000.0;
    bool found = false;
    Cam best{};

    while (std::fabs(low - high) > kLightnessSearchEndpoint) {
        const double mid = low + (high - low) / 2.0;
        const int clipped = Cam::toArgb(mid, chroma, hue);
        const double clippedLstar = lstarFromArgb(clipped);
        const double dL = std::fabs(tone - clippedLstar);

        if (dL < kDlMax) {
            const Cam camClipped = Cam::fromArgb(clipped);
            // Shares lightness and chroma with the clipped colour but has the requested hue, so
            // the distance measures hue drift alone. The last field can be 0 because distance()
            // does not read it.
            const Cam reference{hue, camClipped.chroma, camClipped.j,
                                camClipped.chroma * ViewingConditions::standard().fLRoot, 0.0};
            const double dE = camClipped.distance(reference);
            // On a tie the later try wins, which comes from a narrower interval.
            if (dE <= kDeMax && dE <= bestdE) {
                bestdL = dL;
                bestdE = dE;
                best = camClipped;
                found = true;
            }
        }

        if (found && bestdL == 0.0 && bestdE == 0.0)
            break;

        // Too dark means the answer lies at a higher lightness: from 50 the next try is 75,
        // otherwise 25.
        if (clippedLstar < tone)
            low = mid;
        else
            high = mid;
    }

    if (found)
        *outCam = best;
    return found;
}

} // namespace detail

int solve(double hue, double chroma, double tone)
{
    const double roundedTone = std::round(tone);
    // Near-gray, black and white need no search. The rounded tone serves this test alone: 99.6
    // counts as 100 here, yet its gray is made from 99.6.
    if (chroma < 1.0 || roundedTone <= 0.0 || roundedTone >= 100.0)
        return argbFromLstar(tone);

    hue = sanitizeDegrees(hue);
    double high = chroma;
    double mid = chroma;
    double low = 0.0;
    bool isFirstLoop = true;
    bool haveAnswer = false;
    Cam answer{};

    // The first pass tries the full chroma and returns at once if it fits. Otherwise chroma is
    // bisected: a request for 80 tries 80, then 40, then 60 or 20.
    while (std::fabs(low - high) >= detail::kChromaSearchEndpoint) {
        Cam possible{};
        const bool ok = detail::findCamByJ(hue, mid, tone, &possible);
        if (isFirstLoop) {
            if (ok)
                return Cam::toArgb(possible.j, possible.chroma, possible.hue);
            isFirstLoop = false;
            mid = low + (high - low) / 2.0;
            continue;
        }
        // A fit raises the lower bound to look for more chroma, so answer ends up as the highest
        // chroma that was found to fit.
        if (ok) {
            answer = possible;
            haveAnswer = true;
            low = mid;
        } else {
            high = mid;
        }
        mid = low + (high - low) / 2.0;
    }

    // If no chroma fitted, the gray of the same tone stands in, which keeps the tone and gives up
    // the hue.
    if (haveAnswer)
        return Cam::toArgb(answer.j, answer.chroma, answer.hue);
    return argbFromLstar(tone);
}

Color fromArgb(int argb)
{
    const Cam cam = Cam::fromArgb(argb);
    // Tone is L* taken from the colour's Y, not the CAM16 lightness j. The original argb is stored
    // as given, including its alpha.
    return Color{cam.hue, cam.chroma, lstarFromArgb(argb), argb};
}

} // namespace Hct
