/*
 * Checks three layers that build on each other: the arithmetic between COM port names and tty
 * names, the choice of root folder from VQX_SYSROOT, and the status and path ResolveComPort gives
 * for a name. The name tests work on text alone. The root tests change the process environment
 * through a scope guard and compare standard error word for word, so the number of lines printed
 * counts as well as their text. The last test builds a device tree with a pseudo terminal and
 * looks up one port for each outcome.
 */
#include "platform/sysroot/Sysroot.h"

#include "support/PtyPair.h"
#include "support/SysrootTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

using namespace platform;

namespace {

struct PortMapping {
    const char* port;
    const char* tty;
};

// One run per PortMapping, so a failure names the pair that broke.
class PortMappingTest : public ::testing::TestWithParam<PortMapping> {};

TEST_P(PortMappingTest, MapsBothWays)
{
    const PortMapping& m = GetParam();
    // The number is the pivot: the text is parsed once, then turned into the tty name, back from
    // it, and back into the original text.
    const std::optional<int> number = ParseComPortName(m.port);
    ASSERT_TRUE(number);
    EXPECT_EQ(TtyNameForComPort(*number), m.tty);
    EXPECT_EQ(ComPortForTtyName(m.tty), number);
    EXPECT_EQ(ComPortName(*number), m.port);
}

// COM1 to COM256 map to ttyACM with the number less 1, and from COM257 on to ttyUSB with the
// number less 257. COM300 therefore gives ttyUSB43, and the pairs at 256 and 257 sit on either
// side of the switch.
INSTANTIATE_TEST_SUITE_P(Boundaries, PortMappingTest,
                         ::testing::Values(PortMapping {"COM1", "ttyACM0"},
                                           PortMapping {"COM2", "ttyACM1"},
                                           PortMapping {"COM256", "ttyACM255"},
                                           PortMapping {"COM257", "ttyUSB0"},
                                           PortMapping {"COM300", "ttyUSB43"}));

TEST(PortName, RefusesTextsThatAreNotComAndANumber)
{
    // Each port has exactly one spelling: upper case, no sign, blank or leading zero, and nothing
    // after the digits. The long number must be refused rather than wrap round to some valid port.
    for (const char* name : {"", "COM", "COM0", "COM01", "com1", "Com1", "COM-1", "COM+1", "COM1x",
                             " COM1", "COM1 ", "COM 1", "/dev/ttyACM0", "COM1/../x",
                             "COM99999999999999999999", "LPT1"}) {
        EXPECT_FALSE(ParseComPortName(name)) << '"' << name << '"';
    }
}

TEST(PortName, DeviceNamesWithoutPortAreRefused)
{
    // ttyACM256 is refused because ttyACM255 is already COM256, and COM257 belongs to ttyUSB0.
    // Accepting it would give two devices the same port.
    for (const char* tty : {"ttyS0", "ttyACM", "ttyACM256", "ttyACM01", "ttyUSB", "ttyUSB-1",
                            "ttyUSB99999999999", "ttyACM0x", "pts/3"}) {
        EXPECT_FALSE(ComPortForTtyName(tty)) << tty;
    }
}

TEST(PortName, EveryPortRoundTrips)
{
    // The range crosses the switch from ttyACM to ttyUSB between 256 and 257, so a gap or an
    // overlap there would break the round trip.
    for (int n = 1; n < 2000; ++n) {
        const std::optional<std::string> tty = TtyNameForComPort(n);
        ASSERT_TRUE(tty) << n;
        ASSERT_EQ(ComPortForTtyName(*tty), n) << *tty;
    }
}

// Sets VQX_SYSROOT (unset for a null value) for the scope.
class ScopedSysRoot {
public:
    explicit ScopedSysRoot(const char* value)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the text getenv points to.
        if (const char* old = std::getenv("VQX_SYSROOT"))
            saved = old;
        value ? ::setenv("VQX_SYSROOT", value, 1) : ::unsetenv("VQX_SYSROOT");
    }
    ~ScopedSysRoot() { saved ? ::setenv("VQX_SYSROOT", saved->c_str(), 1) : ::unsetenv("VQX_SYSROOT"); }

private:
    // Empty means the variable was not set, which the destructor restores with unsetenv. A
    // variable set to empty text is kept as such.
    std::optional<std::string> saved;
};

TEST(SysRoot, DefaultsToSlashAndFollowsTheVariable)
{
    testsupport::SysrootTree tree;
    {
        const ScopedSysRoot unset(nullptr);
        EXPECT_EQ(SysRoot(), "/");
        EXPECT_EQ(UnderSysRoot("/dev/ttyACM0"), "/dev/ttyACM0");
    }
    {
        const ScopedSysRoot empty("");
        EXPECT_EQ(SysRoot(), "/");
    }
    // The slash at the end must not double when paths are joined, yet the message repeats the
    // value as it was given.
    const std::string root = tree.Root() + "/";
    const ScopedSysRoot set(root.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(UnderSysRoot("/dev/ttyACM0"), tree.Root() + "/dev/ttyACM0");
    EXPECT_EQ(UnderSysRoot("dev"), tree.Root() + "/dev");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "VQX_SYSROOT=" + root + " is in effect\n") << "one line for the value";
}

// A root another user could fill with devices of their choosing is not used: the variable is
// ignored, with a line on standard error. Under root the other user is uid 65534 (chown).
TEST(SysRoot, ARootAnotherUserOwnsOrMayWriteIsIgnored)
{
    // Each entry makes one unsuitable root at the path it is handed and returns whether that
    // worked. The folder open to others needs chmod after mkdir, since the umask takes bits away
    // from the mode given to mkdir.
    const struct {
        const char* name;
        bool needsRoot;
        std::function<bool(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"missing", false, [](const std::string&) { return true; }, "no such folder"},
        {"writable by others", false,
         [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0 && ::chmod(p.c_str(), 0777) == 0; },
         "writable by others"},
        {"of another user", true,
         [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0 && ::chown(p.c_str(), 65534, 65534) == 0; },
         "owned by uid 65534"},
        {"a link to a folder", false,
         [](const std::string& p) { return ::mkdir((p + ".real").c_str(), 0700) == 0 && ::symlink((p + ".real").c_str(), p.c_str()) == 0; },
         "a symbolic link"},
    };
    testsupport::SysrootTree scratch;
    int n = 0;
    for (const auto& c : cases) {
        // Giving a folder to another uid needs privileges, so this case runs only under root.
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const std::string root = scratch.Path("root" + std::to_string(++n));
        ASSERT_TRUE(c.make(root)) << c.name;
        const ScopedSysRoot set(root.c_str());
        // Capturing starts before the first call, so the exact comparison below also proves that
        // two lookups print a single line.
        testing::internal::CaptureStderr();
        EXPECT_EQ(SysRoot(), "/") << c.name;
        EXPECT_EQ(UnderSysRoot("/dev/ttyACM0"), "/dev/ttyACM0") << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "VQX_SYSROOT=" + root + " is ignored: " + c.reason + "\n") << c.name;
    }
}

TEST(ResolveComPort, TellsWhatIsBehindTheName)
{
    testsupport::PtyPair pty;
    testsupport::SysrootTree tree;
    ASSERT_TRUE(pty.Ok() && tree.Ok());
    ASSERT_TRUE(tree.AddSerialNode("ttyACM0", pty.SlavePath()));
    // The node exists but its target does not, which counts as Missing, just like COM4, for which
    // no node is made.
    ASSERT_TRUE(tree.AddSerialNode("ttyACM1", tree.Path("nowhere")));
    ASSERT_TRUE(tree.AddFile("dev/ttyACM2", "not a device"));
    // The file inside makes ttyUSB0 a folder, so COM257 finds something that is no character
    // device.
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
    // The path is that of the node in the tree, not of the pseudo terminal it leads to.
    EXPECT_EQ(ResolveComPort("COM1").path, tree.Path("dev/ttyACM0"));
}

} // namespace
