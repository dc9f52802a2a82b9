#include "common/CommonUtilLanguage.h"

#include <QLocale>

namespace CommonUtil {

App::Language DetectSystemLanguage()
{
    return LanguageOfUiLanguages(QLocale::system().uiLanguages());
}

App::Language LanguageOfUiLanguages(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty())
        return App::English;
    const QString& first = uiLanguages.first();
    if (first.contains(QLatin1StringView("ja-")))
        return App::Japanese;
    if (first.contains(QLatin1StringView("zh-CN")))
        return App::Chinese;
    return App::English;
}

} // namespace CommonUtil
