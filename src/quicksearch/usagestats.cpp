#include "quicksearch/usagestats.h"

// Placeholder until the stored statistics exist: nothing is ranked up.
void UsageStats::record(const QString &)
{
}

double UsageStats::scoreFor(const QString &)
{
    return 0.0;
}
