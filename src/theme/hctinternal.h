#pragma once

// Shared between the colour model and its solver; not for other callers.
namespace Hct::internal {

// Hue-dependent terms of the way back from an appearance, shared by every
// step of a search at one hue. Evaluated exactly as Cam::toArgb would.
struct HueTerms
{
    double hSin;
    double hCos;
    double p1;
};

HueTerms hueTerms(double hue);
int toArgbWith(const HueTerms &terms, double j, double chroma);

} // namespace Hct::internal
