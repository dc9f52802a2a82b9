#include "app/CommandLine.h"

#include "views/SoftwareInformationViewController.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt's own options, which the application object takes out of the arguments: those that take a
// value (the next argument, or after "="), and the plain ones. Qt accepts them with one dash or two.
constexpr std::array<std::string_view, 16> QtValueOptions{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display", "geometry", "name",
    "title", "visual"};
constexpr std::array<std::string_view, 5> QtFlagOptions{"reverse", "widgetcount", "nograb", "dograb", "sync"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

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
               "Qt's own options (-platform NAME, -style NAME, -display DISPLAY, ...) are accepted.\n"
               "VQX_SYSROOT=dir looks for the instruments under dir/sys and dir/dev.\n"
               "See Lumivo(1).\n",
               stream);
}

} // namespace

std::optional<int> AnswerInformationOptions(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            PrintUsage(out);
            return 0;
        }
        if (argument == "--version") {
            std::fprintf(out, "Lumivo %s\n", SoftwareInformationViewController::VersionText().toUtf8().constData());
            return 0;
        }
        if (argument.size() < 2 || argument.front() != '-')
            continue; // "/u", or a word the program does not read
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const auto equals = name.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        if (inlineValue)
            name = name.substr(0, equals);
        if (Contains(QtValueOptions, name)) {
            if (!inlineValue)
                ++i; // its value
            continue;
        }
        if (!inlineValue && Contains(QtFlagOptions, name))
            continue;
        std::fprintf(err, "Lumivo: unknown option \"%s\"\n", argv[i]);
        PrintUsage(err);
        return 2;
    }
    return std::nullopt;
}
