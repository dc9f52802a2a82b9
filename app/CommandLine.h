#pragma once

#include <cstdio>
#include <optional>

// The options a command on the PATH answers without starting: --help (-h) prints the usage and
// --version the program's version on standard output. Answers the exit code (0) when the program
// must end without a window, nothing when it goes on to start (every other argument is ignored, as
// the program's own start-up does). Reads nothing but the arguments: no application object, no
// settings, no instrument.
std::optional<int> AnswerInformationOptions(int argc, const char* const* argv, std::FILE* out = stdout);
