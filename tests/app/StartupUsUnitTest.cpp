// The "/u" switch as main reads it: each case runs the program once, in a process of its own.
#include "app/AppMain.h"
#include "common/CommonUtilLook.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// This runs inside the QCoreApplication constructor, where no event loop exists yet and exit()
// would have no effect. The zero timer waits in the queue and fires once the loop starts, so the
// program ends by itself with code 0.
void ExitAtOnce()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
}

struct UsUnitCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program path
    bool usUnits;
};

class StartupUsUnit : public ::testing::TestWithParam<UsUnitCase> {
};

TEST_P(StartupUsUnit, SetsTheSwitchOnlyForAWholeLowerCaseArgument)
{
    // The strings must outlive argv, which points into their buffers, so the arguments are added
    // before the first pointer is taken.
    std::vector<std::string> args = {LUMIVO_BIN_DIR "/app_startup_usunit_tests"};
    args.insert(args.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The array ends in a null pointer as in a real main, but argc leaves it out: "/u" alone gives
    // argc 2.
    argv.push_back(nullptr);
    int argc = int(args.size());

    EXPECT_EQ(RunLumivo(argc, argv.data()), 0);
    EXPECT_EQ(CommonUtil::GetUsUnitSwitch(), GetParam().usUnits);
}

// The case name becomes the test's suffix, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Arguments, StartupUsUnit,
                         ::testing::Values(UsUnitCase{"None", {}, false},
                                           UsUnitCase{"Alone", {"/u"}, true},
                                           UsUnitCase{"AmongOthers", {"-x", "/u", "file.json"}, true},
                                           UsUnitCase{"Twice", {"/u", "/u"}, true},
                                           UsUnitCase{"Capital", {"/U"}, false},
                                           UsUnitCase{"Prefixed", {"x/u"}, false},
                                           UsUnitCase{"Suffixed", {"/u2"}, false},
                                           UsUnitCase{"Padded", {" /u"}, false},
                                           UsUnitCase{"Dash", {"-u"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Registration happens during static initialisation, before the test constructs the application.
Q_COREAPP_STARTUP_FUNCTION(ExitAtOnce)
