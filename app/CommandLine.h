#pragma once

#include <cstdio>
#include <optional>

// The options a command on the PATH answers without starting: --help (-h) prints the usage and
// --version the program's version on standard output; an option that is neither the program's
// (/u, --help, --version) nor one of Qt's own prints the usage on standard error. Answers the
// exit code (0, or 2 for an unknown option) when the program must end without a window, nothing
// when it goes on to start. Reads nothing but the arguments: no application object, no settings,
// no instrument.
std::optional<int> AnswerInformationOptions(int argc, const char* const* argv, std::FILE* out = stdout,
                                            std::FILE* err = stderr);
