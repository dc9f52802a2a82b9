#pragma once

#include "app/DebugLogger.h"

#include <QString>

// Logging bases of the settings files: the logging policy as an empty base, and lines that begin
// with the class and method name.
template <typename Logger = DebugLogger>
class BaseAppSetupConfig : public Logger {
protected:
    static void LogMethod(const char* method, const QString& text, int category)
    {
        Logger::Log(QStringLiteral("AppSetupInfoConfig::") + QLatin1StringView(method) + text, category);
    }
};

template <typename Logger = DebugLogger>
class BaseMeasConditionsConfig : public Logger {
protected:
    static void LogMethod(const char* method, const QString& text, int category)
    {
        Logger::Log(QStringLiteral("MeasConditionsConfig::") + QLatin1StringView(method) + text,
                    category);
    }
};
