#pragma once

// Where the desktop's own light or dark preference comes from. Theme asks it
// at most once per cache period; tests hand Theme a fake.
class ColorSchemeSource
{
public:
    enum class Scheme { Light, Dark, Unknown };

    virtual ~ColorSchemeSource() = default;

    // Must answer quickly: it can be asked while a widget paints.
    virtual Scheme read() = 0;

    // The desktop's source for this platform, owned by the process.
    static ColorSchemeSource *system();
};
