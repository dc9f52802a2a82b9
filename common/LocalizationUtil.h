#pragma once

#include <QLocale>
#include <QString>

namespace LocalizationUtil {

// The program's number locale: the locale of the system's first UI language, without group
// separators. Fixed for the run.
QLocale DefaultLocale();

// The text with every "." replaced by the program locale's decimal separator.
QString ToLocaleDecimal(const QString& text);

} // namespace LocalizationUtil
