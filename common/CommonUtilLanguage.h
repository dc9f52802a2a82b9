#pragma once

#include "app/records/Language.h"

#include <QStringList>

namespace CommonUtil {

// The language of the system's first user-interface language: Japanese when it contains "ja-",
// else Chinese when it contains "zh-CN", else English (also for an empty list).
App::Language DetectSystemLanguage();

// The rule of DetectSystemLanguage for a given list of UI languages.
App::Language LanguageFromUiLanguages(const QStringList& uiLanguages);

} // namespace CommonUtil
