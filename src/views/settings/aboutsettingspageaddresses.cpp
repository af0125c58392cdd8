#include "views/settings/aboutsettingspage.h"

// The build names both addresses (the cache options of the same names); the
// page leaves out the row of an empty one, so it never points at a page or
// a mailbox that is not ours.
#if !defined(ULVANA_STORE_URL) || !defined(ULVANA_FEEDBACK_EMAIL)
#error "the build defines ULVANA_STORE_URL and ULVANA_FEEDBACK_EMAIL for this file"
#endif

QString AboutSettingsPage::feedbackEmail()
{
    static const QString address = QStringLiteral(ULVANA_FEEDBACK_EMAIL);
    return address;
}

QString AboutSettingsPage::storePageUrl()
{
    static const QString address = QStringLiteral(ULVANA_STORE_URL);
    return address;
}
