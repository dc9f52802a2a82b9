#include "platform/sysroot/Sysroot.h"

#include "support/PtyPair.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

struct PortMapping {
    const char* port;
    const char* tty;
};

class PortMappingTest : public ::testing::TestWithParam<PortMapping> {};

TEST_P(PortMappingTest, MapsBothWays)
{
    const PortMapping& m = GetParam();
    const std::optional<int> number = ParseComPortName(m.port);
    ASSERT_TRUE(number);
    EXPECT_EQ(TtyNameForComPort(*number), m.tty);
    EXPECT_EQ(ComPortForTtyName(m.tty), number);
    EXPECT_EQ(ComPortName(*number), m.port);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, PortMappingTest,
                         ::testing::Values(PortMapping {"COM1", "ttyACM0"},
                                           PortMapping {"COM2", "ttyACM1"},
                                           PortMapping {"COM256", "ttyACM255"},
                                           PortMapping {"COM257", "ttyUSB0"},
                                           PortMapping {"COM300", "ttyUSB43"}));

TEST(PortName, RefusesTextsThatAreNotComAndANumber)
{
    for (const char* name : {"", "COM", "COM0", "COM01", "com1", "Com1", "COM-1", "COM+1", "COM1x",
                             " COM1", "COM1 ", "COM 1", "/dev/ttyACM0", "COM1/../x",
                             "COM99999999999999999999", "LPT1"}) {
        EXPECT_FALSE(ParseComPortName(name)) << '"' << name << '"';
    }
}

TEST(PortName, DeviceNamesWithoutPortAreRefused)
{
    for (const char* tty : {"ttyS0", "ttyACM", "ttyACM256", "ttyACM01", "ttyUSB", "ttyUSB-1",
                            "ttyUSB99999999999", "ttyACM0x", "pts/3"}) {
        EXPECT_FALSE(ComPortForTtyName(tty)) << tty;
    }
}

TEST(PortName, EveryPortRoundTrips)
{
    for (int n = 1; n < 2000; ++n) {
        const std::optional<std::string> tty = TtyNameForComPort(n);
        ASSERT_TRUE(tty) << n;
        ASSERT_EQ(ComPortForTtyName(*tty), n) << *tty;
    }
}

TEST(SysRoot, DefaultsToSlashAndFollowsTheVariable)
{
    const char* saved = std::getenv("VQX_SYSROOT");
    const std::string keep = saved ? saved : "";
    ::unsetenv("VQX_SYSROOT");
    EXPECT_EQ(SysRoot(), "/");
    EXPECT_EQ(UnderSysRoot("/dev/ttyACM0"), "/dev/ttyACM0");
    ::setenv("VQX_SYSROOT", "", 1);
    EXPECT_EQ(SysRoot(), "/");
    ::setenv("VQX_SYSROOT", "/tmp/root/", 1);
    EXPECT_EQ(UnderSysRoot("/dev/ttyACM0"), "/tmp/root/dev/ttyACM0");
    EXPECT_EQ(UnderSysRoot("dev"), "/tmp/root/dev");
    if (saved)
        ::setenv("VQX_SYSROOT", keep.c_str(), 1);
    else
        ::unsetenv("VQX_SYSROOT");
}

TEST(ResolveComPort, TellsWhatIsBehindTheName)
{
    testsupport::PtyPair pty;
    testsupport::SysrootTree tree;
    ASSERT_TRUE(pty.Ok() && tree.Ok());
    ASSERT_TRUE(tree.AddSerialNode("ttyACM0", pty.SlavePath()));
    ASSERT_TRUE(tree.AddSerialNode("ttyACM1", tree.Path("nowhere")));
    ASSERT_TRUE(tree.AddFile("dev/ttyACM2", "not a device"));
    ASSERT_TRUE(tree.AddFile("dev/ttyUSB0/inside"));

    struct Case {
        const char* port;
        PortNodeStatus status;
    };
    for (const Case& c : {Case {"COM1", PortNodeStatus::Ok}, Case {"COM2", PortNodeStatus::Missing},
                          Case {"COM3", PortNodeStatus::NotCharDevice},
                          Case {"COM257", PortNodeStatus::NotCharDevice},
                          Case {"COM4", PortNodeStatus::Missing},
                          Case {"COM0", PortNodeStatus::BadName}}) {
        EXPECT_EQ(ResolveComPort(c.port).status, c.status) << c.port;
    }
    EXPECT_EQ(ResolveComPort("COM1").path, tree.Path("dev/ttyACM0"));
}

} // namespace
