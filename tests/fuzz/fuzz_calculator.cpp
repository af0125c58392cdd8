// Feeds arbitrary text to the calculator: no crash, no stack overflow, and
// every result it accepts is a finite, plainly formatted number.

#include "quicksearch/calculator.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Calculator::Result result = Calculator::evaluate(text);
    if (!result.ok)
        return 0;

    bool converted = false;
    const double value = result.value.toDouble(&converted);
    if (!Calculator::looksLikeStart(text) || result.expression != text.trimmed() || !converted
        || !std::isfinite(value) || result.value == QLatin1String("-0")
        || Calculator::formatNumber(value).isEmpty())
        std::abort();

    const LauncherElement row = Calculator::asElement(result);
    if (row.value != result.value || !row.name.endsWith(QLatin1String(" = ") + result.value))
        std::abort();
    return 0;
}
