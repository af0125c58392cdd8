#pragma once

#include "i18n/localization.h"

#include <QList>
#include <QString>

#include <utility>

// The compiled-in texts of the interface, one pair per dotted key.
namespace Dictionary {

QList<std::pair<QString, LocalizedText>> entries();

} // namespace Dictionary
