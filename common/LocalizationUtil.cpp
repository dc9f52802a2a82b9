#include "common/LocalizationUtil.h"

#include <QStringList>

namespace LocalizationUtil {

QLocale DefaultLocale()
{
    static const QLocale locale = [] {
        const QStringList languages = QLocale::system().uiLanguages();
        QLocale chosen = languages.isEmpty() ? QLocale::c() : QLocale(languages.first());
        chosen.setNumberOptions(QLocale::OmitGroupSeparator);
        return chosen;
    }();
    return locale;
}

QString ToLocaleDecimal(const QString& text)
{
    QString result = text;
    return result.replace(u'.', DefaultLocale().decimalPoint());
}

} // namespace LocalizationUtil
