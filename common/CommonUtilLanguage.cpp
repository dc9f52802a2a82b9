#include "common/CommonUtilLanguage.h"

#include <QLocale>

namespace CommonUtil {

App::Language LanguageFromUiLanguages(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty())
        return App::Language::English;
    const QString& first = uiLanguages.first();
    if (first.contains(QLatin1StringView("ja-")))
        return App::Language::Japanese;
    if (first.contains(QLatin1StringView("zh-CN")))
        return App::Language::Chinese;
    return App::Language::English;
}

App::Language DetectSystemLanguage()
{
    return LanguageFromUiLanguages(QLocale::system().uiLanguages());
}

} // namespace CommonUtil
