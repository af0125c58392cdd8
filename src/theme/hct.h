#pragma once

// Hue, chroma (CAM16) and tone (CIE L*) of opaque sRGB colours, and the way
// back to the nearest displayable colour. Colours are 0xAARRGGBB integers;
// every colour produced is opaque and the alpha of an argument is ignored.
namespace Hct {

constexpr double kPi = 3.141592653589793;
constexpr double kLabE = 0.008856451679035631; // 216 / 24389
constexpr double kLabKappa = 903.2962962962963; // 24389 / 27

struct ViewingConditions
{
    double aw;
    double nbb;
    double ncb;
    double c;
    double nc;
    double n;
    double fl;
    double fLRoot;
    double z;
    double rgbD[3];

    // D65 white, average surround, a background of L* 50.
    static ViewingConditions make();
    static const ViewingConditions &standard();
};

struct Cam
{
    double hue;
    double chroma;
    double j;
    double m;
    double s;

    static Cam fromArgb(int argb);
    static int toArgb(double j, double chroma, double hue);

    // CAM16-UCS coordinates and colour difference.
    double jstar() const;
    double mstar() const;
    double astar() const;
    double bstar() const;
    double distance(const Cam &other) const;
};

struct Color
{
    double hue;
    double chroma;
    double tone;
    int argb;
};

double sgn(double v);
double sanitizeDegrees(double degrees);
double linearized(int rgb8);
int delinearized(double rgbLin);
double lstarFromY(double y);
double yFromLstar(double lstar);
int argbFromRgb(int r, int g, int b);
int redOf(int argb);
int greenOf(int argb);
int blueOf(int argb);
void xyzFromArgb(int argb, double *out);
int argbFromXyz(double x, double y, double z);
int argbFromLstar(double lstar);
double lstarFromArgb(int argb);

// The displayable colour of that hue and tone with the most chroma up to
// `chroma`; the grey of the tone when no chroma fits.
int solve(double hue, double chroma, double tone);
Color fromArgb(int argb);

namespace detail {

constexpr double kChromaSearchEndpoint = 0.4;
constexpr double kLightnessSearchEndpoint = 0.01;
constexpr double kDeMax = 1.0;
constexpr double kDlMax = 0.2;

bool findCamByJ(double hue, double chroma, double tone, Cam *outCam);

} // namespace detail

} // namespace Hct
