/*
 * Shortens the product version for display and puts it into the localized main window title.
 */
#include "app/VersionText.h"

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "product_version.h"

QString VersionText()
{
    return VersionTextFrom(QStringLiteral(PRODUCT_VERSION_STRING));
}

QString VersionTextFrom(const QString& productVersion)
{
    QString result;
    QString rest = productVersion;
    int count = 0;
    while (!rest.isEmpty()) {
        // A comma is preferred over a dot at every step. For "1,0,0,4" the parts are "1.", "0.",
        // the third "0" is skipped, then "4", giving "1.0.4".
        qsizetype separator = rest.indexOf(u',');
        if (separator < 0)
            separator = rest.indexOf(u'.');
        if (separator < 0) {
            result += rest;
            break;
        }
        ++count;
        const QString component = rest.left(separator);
        // Only the third component is dropped, and only when it is exactly "0".
        if (count != 3 || component != u"0")
            result += component + u'.';
        rest = rest.mid(separator + 1);
    }
    return result;
}

QString MainWindowTitle(const CLanguage& language)
{
    return FormatText(language.GetText(QStringLiteral("MAIN_TITLE")), VersionText());
}
