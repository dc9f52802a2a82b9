#pragma once

#include <QString>

// What the user is told on standard error when the program cannot start or go on as it should.
// Qt's messages reach it through DebugLogger::QtMessageHandler: critical and fatal messages always,
// warnings while the program is starting (the platform plug-in says there why it cannot open a
// display), held until the start ends; a fatal message while starting ends the program with
// StartFailureExitCode, not by an abort, after the line "Lumivo could not start: <reason>." (the
// last held warning) and Qt's own words.
namespace StartupReport {

constexpr int StartFailureExitCode = 2;

// Marks the program's start (from before the QApplication to after it is made).
void SetStarting(bool starting);
bool IsStarting();

// A line for the user on standard error ("Lumivo: <text>"), also logged as an error.
void ToStandardError(const QString& text);

} // namespace StartupReport
