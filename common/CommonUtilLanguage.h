#pragma once

#include "app/records/Language.h"

#include <QStringList>

namespace CommonUtil {

// The language of the system's first user-interface language (LanguageOfUiLanguages of the
// system locale's list).
App::Language DetectSystemLanguage();

// Japanese when the first entry contains "ja-", else Chinese when it contains "zh-CN" (both
// case-sensitive), else English, also for an empty list. So zh-TW gives English.
App::Language LanguageOfUiLanguages(const QStringList& uiLanguages);

} // namespace CommonUtil
