/*
 * Scans the arguments for an option that can be answered with text alone, prints the answer to the
 * given stream and returns exit code 0, or an empty optional when no such option is present.
 */
#include "app/CommandLine.h"

#include "views/SoftwareInformationViewController.h"

#include <string_view>

namespace {

void PrintUsage(std::FILE* stream)
{
    std::fputs("Usage: Lumivo [/u] [Qt options]\n"
               "       Lumivo --help | --version\n"
               "Measures light and colour with VQ-7700 and VQ-5500 spectroradiometers.\n"
               "\n"
               "  /u            show brightness in US units\n"
               "  -h, --help    print this help and exit\n"
               "  --version     print the version and exit\n"
               "\n"
               "Qt's own options (-platform NAME, -style NAME, -display DISPLAY, ...) are accepted;\n"
               "other arguments are ignored.\n"
               "VQX_SYSROOT=dir looks for the instruments under dir/sys and dir/dev.\n"
               "See Lumivo(1).\n",
               stream);
}

} // namespace

std::optional<int> AnswerInformationOptions(int argc, const char* const* argv, std::FILE* out)
{
    // Index 0 is the program's name. The first match wins: "--version --help" prints the version
    // only.
    for (int i = 1; i < argc; ++i) {
        // A string_view must not be built from a null pointer.
        if (!argv[i])
            continue;
        // The whole argument must match, case included, so "--Help" is passed over.
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            PrintUsage(out);
            return 0;
        }
        if (argument == "--version") {
            // The temporary byte array lives until the end of this statement, long enough for
            // fprintf to read it.
            std::fprintf(out, "Lumivo %s\n", SoftwareInformationViewController::VersionText().toUtf8().constData());
            return 0;
        }
    }
    return std::nullopt;
}
