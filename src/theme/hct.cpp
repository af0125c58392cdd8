/*
 * Converts sRGB integers to CAM16 appearances and back. Forwards, channels are linearised to
 * 0..100, mixed into XYZ, turned into adapted cone responses and reduced to hue, chroma and J;
 * toArgbWith undoes those steps in reverse order, and delinearized clips whatever falls outside
 * sRGB. Both directions share one set of viewing conditions and use paired constants, so a change
 * to one direction needs its inverse in the other. Tables and conditions are built on first use
 * and only read afterwards.
 */
#include "theme/hct.h"
#include "theme/hctinternal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Hct {

namespace {

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// CAM16's chromatic adaptation matrix M16, XYZ to cone space.
void conesFromXyz(const double xyz[3], double out[3])
{
    // The two arrays must not overlap: out[0] is written before xyz[0] is read for the other rows.
    out[0] = 0.401288 * xyz[0] + 0.650173 * xyz[1] - 0.051461 * xyz[2];
    out[1] = -0.250268 * xyz[0] + 1.204414 * xyz[1] + 0.045854 * xyz[2];
    out[2] = -0.002079 * xyz[0] + 0.048952 * xyz[1] + 0.953127 * xyz[2];
}

} // namespace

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
    // fmod keeps the sign of its argument, so -30 stays -30 and needs the turn added to become
    // 330, while 750 is already 30.
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    return d;
}

double linearized(int rgb8)
{
    const double x = rgb8 / 255.0;
    // Dark channels lie on a straight line, the others on a power curve: channel 10 (0.0392) takes
    // the line and gives about 0.30, channel 11 (0.0431) takes the curve.
    if (x <= 0.040449936)
        return x / 12.92 * 100.0;
    return std::pow((x + 0.055) / 1.055, 2.4) * 100.0;
}

namespace {

int delinearizedByFormula(double rgbLin)
{
    const double x = rgbLin / 100.0;
    double v;
    if (x <= 0.0031308)
        v = 12.92 * x;
    else
        v = 1.055 * std::pow(x, 0.4166666666666667) - 0.055;
    // std::round rounds halves away from zero; clipping here is how every
    // out-of-gamut appearance lands in sRGB.
    const int channel = static_cast<int>(std::round(v * 255.0));
    return std::max(std::min(channel, 255), 0);
}

// thresholds[k - 1] is the smallest value the formula turns into channel k or
// more. The formula rises monotonically, so counting the thresholds at or
// below a value gives exactly its channel, without three powers per colour.
const std::array<double, 255> &channelThresholds()
{
    static const std::array<double, 255> thresholds = [] {
        std::array<double, 255> t {};
        for (int k = 1; k <= 255; ++k) {
            // Bisect over the bit patterns of positive doubles, which sort
            // like their values, down to adjacent doubles.
            std::uint64_t lo = std::bit_cast<std::uint64_t>(0.0);
            std::uint64_t hi = std::bit_cast<std::uint64_t>(100.0);
            // At each step lo yields a channel below k and hi yields k or more; 0 and 100 satisfy
            // this for every k from 1 to 255. Once the two are adjacent, hi is the smallest double
            // that reaches k.
            while (hi - lo > 1) {
                const std::uint64_t mid = lo + (hi - lo) / 2;
                if (delinearizedByFormula(std::bit_cast<double>(mid)) >= k)
                    hi = mid;
                else
                    lo = mid;
            }
            t[k - 1] = std::bit_cast<double>(hi);
        }
        return t;
    }();
    return thresholds;
}

// Where to start counting thresholds: buckets of equal width over 0..100,
// each holding the channel of its lower edge, so a count takes a step or two.
constexpr int kChannelBuckets = 4096;

const std::array<std::uint8_t, kChannelBuckets> &channelBuckets()
{
    static const std::array<std::uint8_t, kChannelBuckets> buckets = [] {
        const std::array<double, 255> &thresholds = channelThresholds();
        std::array<std::uint8_t, kChannelBuckets> b {};
        for (int i = 0; i < kChannelBuckets; ++i) {
            const double edge = i * (100.0 / kChannelBuckets);
            b[i] = static_cast<std::uint8_t>(
                std::upper_bound(thresholds.begin(), thresholds.end(), edge) - thresholds.begin());
        }
        return b;
    }();
    return buckets;
}

} // namespace

int delinearized(double rgbLin)
{
    const std::array<double, 255> &thresholds = channelThresholds();
    if (!(rgbLin >= thresholds[0])) // also NaN
        return 0;
    if (rgbLin >= thresholds[254])
        return 255;
    // Value 50 falls into bucket 2048. Both ends were handled above, so the cast sees neither NaN
    // nor a negative or huge number.
    const int bucket
        = std::min(static_cast<int>(rgbLin * (kChannelBuckets / 100.0)), kChannelBuckets - 1);
    // The bucket's channel never exceeds the value's; count upwards from it.
    int channel = std::max(channelBuckets()[bucket] - 1, 0);
    // thresholds[channel] is where channel + 1 begins, so the loop stops at the first threshold
    // above the value. Starting one channel low absorbs rounding at a bucket edge; starting too
    // high could not be corrected, as the loop only climbs.
    while (channel < 255 && rgbLin >= thresholds[channel])
        ++channel;
    return channel;
}

double lstarFromY(double y)
{
    const double yNorm = y / 100.0;
    // The straight part near black meets the cube root at L* 8, so the scale has no jump there.
    if (yNorm <= kLabE)
        return kLabKappa * yNorm;
    return 116.0 * std::cbrt(yNorm) - 16.0;
}

double yFromLstar(double lstar)
{
    const double ft = (lstar + 16.0) / 116.0;
    const double ft3 = ft * ft * ft;
    // Tests the cube against the same limit as lstarFromY, so both functions change branch at L* 8
    // and stay inverse. L* 50 takes the cube: (66 / 116)^3 gives a Y of about 18.4.
    if (ft3 > kLabE)
        return 100.0 * ft3;
    return 100.0 * (116.0 * ft - 16.0) / kLabKappa;
}

int argbFromRgb(int r, int g, int b)
{
    // The masks wrap rather than clip: 256 would become 0, so callers bring channels into 0..255
    // first. Unsigned arithmetic keeps red and alpha shifts clear of the sign bit.
    const unsigned v
        = 0xFF000000u | (unsigned(r & 0xFF) << 16) | (unsigned(g & 0xFF) << 8) | unsigned(b & 0xFF);
    return static_cast<int>(v);
}

int redOf(int argb)
{
    // An opaque colour is a negative int, and the shift may drag sign bits down; the mask removes
    // them along with alpha.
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

namespace {

// The solver linearises three channels per step; 256 values cover them all.
const std::array<double, 256> &linearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t {};
        for (int i = 0; i < 256; ++i)
            t[i] = linearized(i);
        return t;
    }();
    return table;
}

} // namespace

void xyzFromArgb(int argb, double *out)
{
    const std::array<double, 256> &linear = linearTable();
    const double r = linear[redOf(argb)];
    const double g = linear[greenOf(argb)];
    const double b = linear[blueOf(argb)];
    out[0] = 0.41233895 * r + 0.35762064 * g + 0.18051042 * b;
    // The weights of Y add up to 1, so white has Y 100 and a grey has the Y of its linear channel.
    // argbFromLstar relies on this to skip the matrix.
    out[1] = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    out[2] = 0.01932141 * r + 0.11916382 * g + 0.95034478 * b;
}

int argbFromXyz(double x, double y, double z)
{
    const double r = 3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z;
    const double g = -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z;
    const double b = 0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z;
    return argbFromRgb(delinearized(r), delinearized(g), delinearized(b));
}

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

// Must not reach standard(), even indirectly: that would re-enter the initialisation of its
// static, which is undefined behaviour.
ViewingConditions ViewingConditions::make()
{
    const double adaptingLuminance = 63.66197723675813 * yFromLstar(50.0) / 100.0;
    const double c = 0.69;
    const double nc = 1.0;
    // M16 applied to the D65 white point (95.047, 100.0, 108.883).
    const double white[3] = {97.555292473, 101.64689848600003, 108.47692442799999};
    // Each entry is 100 divided by the matching entry of white. With d at 1 the white point would
    // adapt fully to 100 in each cone; a smaller d blends towards no adaptation.
    const double whiteInverse[3] = {1.0250597119338924, 0.9837978481337839, 0.9218550445387449};

    // The illuminant is not discounted: D follows the adapting luminance.
    double d = 1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0);
    d = std::max(0.0, std::min(1.0, d));

    ViewingConditions vc {};
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * whiteInverse[i] + 1.0 - d;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);

    const double n = yFromLstar(50.0) / 100.0;
    const double nbb = 0.725 / std::pow(n, 0.2);

    double a[3];
    for (int i = 0; i < 3; ++i) {
        const double fi = std::pow(fl * vc.rgbD[i] * white[i] / 100.0, 0.42);
        a[i] = 400.0 * fi / (fi + 27.13);
    }

    // The response of white, computed with the same weights and nbb as ac in Cam::fromArgb, so
    // that white comes out at J 100.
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

namespace {

// (1.64 - 0.29^n)^0.73, which depends only on the viewing conditions.
double chromaFactor()
{
    static const double factor
        = std::pow(1.64 - std::pow(0.29, ViewingConditions::standard().n), 0.73);
    return factor;
}

} // namespace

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
        // A fractional power of a negative number is NaN, so the magnitude is compressed and the
        // sign put back on the next line.
        const double fi = std::pow(vc.fl * std::fabs(ci) / 100.0, 0.42);
        a3[i] = sgn(ci) * 400.0 * fi / (fi + 27.13);
    }

    const double a = (11.0 * a3[0] - 12.0 * a3[1] + a3[2]) / 11.0;
    const double b = (a3[0] + a3[1] - 2.0 * a3[2]) / 9.0;
    const double u = (20.0 * a3[0] + 20.0 * a3[1] + 21.0 * a3[2]) / 20.0;
    const double p2 = (40.0 * a3[0] + 20.0 * a3[1] + a3[2]) / 20.0;

    // atan2 returns -180..180 degrees and the branches below bring that into one turn. Black has a
    // and b both zero, for which atan2 gives 0 instead of failing.
    double hue = std::atan2(b, a) * 180.0 / kPi;
    if (hue < 0)
        hue += 360.0;
    else if (hue >= 360.0)
        hue -= 360.0;

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);

    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(radians(huePrime) + 2.0) + 3.8);
    const double p1 = eHue * 3846.153846153846 * vc.nc * vc.ncb;
    // The constant in the divisor keeps t finite for black, where u is zero; t is then zero, and
    // so is the chroma.
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * chromaFactor();

    const double chroma = alpha * std::sqrt(j / 100.0);
    const double m = chroma * vc.fLRoot;
    const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    return Cam {hue, chroma, j, m, s};
}

int Cam::toArgb(double j, double chroma, double hue)
{
    return internal::toArgbWith(internal::hueTerms(hue), j, chroma);
}

namespace internal {

HueTerms hueTerms(double hue)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    const double hRad = radians(sanitizeDegrees(hue));
    // Cam::fromArgb adds 360 to hues below 20.14 before this formula. A whole turn does not alter
    // the cosine beyond rounding, so it is left out here.
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    return HueTerms {std::sin(hRad), std::cos(hRad), eHue * 3846.153846153846 * vc.nc * vc.ncb};
}

} // namespace internal

namespace {

// The J search halves 0..100 fourteen times, so every J it tries is exactly
// 100 m / 16384 for a whole m: the lightness power of those is looked up.
constexpr int kJSteps = 16384;

double lightnessPower(double j)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    // Inverts the J formula of Cam::fromArgb, giving ac / aw for a lightness.
    return std::pow(j / 100.0, 1.0 / vc.c / vc.z);
}

const std::vector<double> &lightnessPowers()
{
    static const std::vector<double> powers = [] {
        std::vector<double> p(kJSteps + 1);
        for (int m = 0; m <= kJSteps; ++m)
            p[m] = lightnessPower(100.0 * m / kJSteps);
        return p;
    }();
    return powers;
}

double lightnessPowerOf(double j)
{
    // J 50 scales to 8192 and, as 100 * 8192 / 16384 is exactly 50, uses the table. A J off the
    // grid, such as one taken from a real colour, fails the equality test and is computed. The
    // range check comes first because it guards both the cast and the index.
    const double scaled = j * (kJSteps / 100.0);
    if (scaled >= 0.0 && scaled <= kJSteps) {
        const int m = static_cast<int>(scaled + 0.5);
        if (100.0 * m / kJSteps == j)
            return lightnessPowers()[m];
    }
    return lightnessPower(j);
}

} // namespace

namespace internal {

int toArgbWith(const HueTerms &terms, double j, double chroma)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    // J 0 would divide by zero. With alpha at zero the colour has no chroma, and J 0 then ends as
    // black.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    // The exponent is 1 / 0.9, undoing the power that turned t into alpha.
    const double t = std::pow(alpha / chromaFactor(), 1.1111111111111112);
    const double ac = vc.aw * lightnessPowerOf(j);
    const double p1 = terms.p1;
    const double p2 = ac / vc.nbb;

    const double hSin = terms.hSin;
    const double hCos = terms.hCos;
    // Solves the equation for t in Cam::fromArgb with a = gamma * hCos and b = gamma * hSin. There
    // u depends on a and b as well, which is why t also appears in the divisor.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;

    const double a3[3] = {
        (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0,
    };

    double cones[3];
    for (int i = 0; i < 3; ++i) {
        // Undoes 400 f / (f + 27.13). A response beyond 400, which no real cone gives, would make
        // the quotient negative and the power below NaN; it is held at zero instead.
        const double base = std::max(0.0, 27.13 * std::fabs(a3[i]) / (400.0 - std::fabs(a3[i])));
        const double ci = sgn(a3[i]) * (100.0 / vc.fl) * std::pow(base, 2.380952380952381);
        cones[i] = ci / vc.rgbD[i];
    }

    // Inverse of the matrix in conesFromXyz; the two must change together.
    const double x = 1.86206786 * cones[0] - 1.01125463 * cones[1] + 0.14918677 * cones[2];
    const double y = 0.38752654 * cones[0] + 0.62144744 * cones[1] - 0.00897398 * cones[2];
    const double z = -0.0158415 * cones[0] - 0.03412294 * cones[1] + 1.04996444 * cones[2];
    return argbFromXyz(x, y, z);
}

} // namespace internal

double Cam::jstar() const
{
    // Bends the scale but keeps its ends: J 0 stays 0 and J 100 stays 100.
    return 1.7000000000000002 * j / (1.0 + 0.007 * j);
}

double Cam::mstar() const
{
    // The factor is 1 / 0.0228, so small values pass almost unchanged and only large ones are
    // compressed.
    return std::log(1.0 + 0.0228 * m) * 43.859649122807014;
}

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
    // The same terms as astar() and bstar(), each logarithm taken once.
    const double m1 = mstar();
    const double m2 = other.mstar();
    const double dJ = jstar() - other.jstar();
    const double dA = m1 * std::cos(radians(hue)) - m2 * std::cos(radians(other.hue));
    const double dB = m1 * std::sin(radians(hue)) - m2 * std::sin(radians(other.hue));
    // Only j, m and hue count, so a reference appearance may leave s at zero. The power makes the
    // result nonlinear: a plain distance of 1 gives 1.41, but 2 gives about 2.18.
    return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
}

Color fromArgb(int argb)
{
    const Cam cam = Cam::fromArgb(argb);
    // The tone comes from the luminance as L*, not from cam.j; the two lightness scales differ and
    // must not be mixed.
    return Color {cam.hue, cam.chroma, lstarFromArgb(argb), argb};
}

} // namespace Hct
