#include "common/CommonUtilLanguage.h"

#include <QLocale>

namespace CommonUtil {

App::Language DetectSystemLanguage()
{
    return LanguageOfUiLanguages(QLocale::system().uiLanguages());
}

App::Language LanguageOfUiLanguages(const QStringList& uiLanguages)
{
    // The user's order of preference: the first language the program has a translation of wins,
    // so "ja:en" gives Japanese and "fr:zh_CN" Chinese.
    for (const QString& name : uiLanguages) {
        const QLocale locale(name);
        switch (locale.language()) {
        case QLocale::Japanese:
            return App::Japanese;
        case QLocale::Chinese:
            if (locale.script() == QLocale::SimplifiedChineseScript)
                return App::Chinese;
            break;
        case QLocale::English:
            return App::English;
        default:
            break;
        }
    }
    return App::English;
}

} // namespace CommonUtil
