// vqsim as a shell starts it: the tree it lays out, the instrument found under it, and the tree
// gone after SIGTERM.

#include "platform/sysroot/Sysroot.h"
#include "platform/vrlink440/vrlink440.h"
#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/discovery/Discovery.h"
#include "plugins/vq7700/discovery/VQ7700DiscoveryHelper.h"

#include "plugins/common/support/FakeConnection.h"
#include "plugins/common/support/HandleExecutor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

// POSIX leaves the declaration of environ to the program. Launch passes it to posix_spawn so that
// vqsim inherits the test's environment.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A missing or empty file gives an empty string, which FindModelAPorts uses to tell devices from
// other entries. getline drops the newline that ends a sysfs attribute.
std::string ReadFirstLine(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The file is opened afresh on each call, so a test can poll the output of a vqsim that still
// runs. A missing or empty file gives an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One USB device that passed the model-A pattern, whether or not a tty was found under it.
struct FoundPort {
    // Built from three sysfs attributes, for example USB\VID_5E7A&PID_4A10\ADPN20240001.
    std::string instanceId;
    std::string portName; // "COMn", or empty for a device without a serial interface
};

// The model-A instruments under the current VQX_SYSROOT, found by the Linux device-search rule:
// a USB device of vendor 5E7A whose instance id matches the model-A pattern, with its tty as COMn.
std::vector<FoundPort> FindModelAPorts()
{
    std::vector<FoundPort> found;
    // Four backslashes in the literal are two in the expression, which match one in the id. The
    // product id falls into the second group and is not checked, so the ADPN prefix of the serial
    // number is what decides.
    const std::regex pattern("(USB\\\\VID_5E7A)(.*)(\\\\ADPN)(.*)", std::regex::ECMAScript);
    std::error_code ec;
    // With ec, a devices folder that does not exist gives an empty loop and so an empty result,
    // not an exception.
    for (const auto& device : fs::directory_iterator(platform::UnderSysRoot("/sys/bus/usb/devices"), ec)) {
        const std::string vendor = ReadFirstLine(device.path() / "idVendor");
        // Interface entries of sysfs, such as 1-1:1.0, have no idVendor and are passed over here.
        if (vendor.empty())
            continue;
        char id[128];
        // The attributes are hex text in lower case, while the pattern is matched with regard to
        // case. Reading them as base 16 and printing with %04lX turns "4a10" into "4A10" and keeps
        // leading zeros.
        std::snprintf(id, sizeof id, "USB\\VID_%04lX&PID_%04lX\\%s", std::strtoul(vendor.c_str(), nullptr, 16),
                      std::strtoul(ReadFirstLine(device.path() / "idProduct").c_str(), nullptr, 16),
                      ReadFirstLine(device.path() / "serial").c_str());
        // regex_match must cover the whole id, hence the (.*) at the end of the pattern.
        if (!std::regex_match(id, pattern))
            continue;
        FoundPort port {id, {}};
        // The tty lies some levels below the device, so the whole subtree is walked. An entry
        // counts when its parent folder is called tty, as ttyACM0 in .../tty/ttyACM0; the folder
        // tty itself and what lies inside ttyACM0 do not.
        for (const auto& entry : fs::recursive_directory_iterator(device.path(), ec)) {
            if (entry.path().parent_path().filename() != "tty")
                continue;
            // A tty name without a COM number leaves portName as it was.
            if (auto com = platform::ComPortForTtyName(entry.path().filename().string()))
                port.portName = platform::ComPortName(*com);
        }
        // Added even without a tty, so that a raw USB device shows up with an empty portName.
        found.push_back(port);
    }
    return found;
}

// Gives each test a scratch folder of its own and looks after one vqsim child at a time. Launch
// sets pid, and whichever wait reaps the child sets it back to -1, so TearDown can end what a
// failed assertion left running.
class VqsimTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and scratch can be
        // set only after the call.
        std::string pattern = (fs::temp_directory_path() / "vqsim-tool-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        // Only named here, not created: several tests check that vqsim makes this folder and
        // removes it, or does not make it at all.
        root = scratch / "root";
    }

    void TearDown() override
    {
        // The child must be gone before its folder is removed. SIGKILL ends it whatever state the
        // test left it in.
        Stop(SIGKILL);
        ::unsetenv("VQX_SYSROOT");
        std::error_code ec;
        fs::remove_all(scratch, ec);
    }

    // Starts vqsim with the arguments; its output goes to files in the scratch folder.
    void Launch(std::vector<std::string> args)
    {
        // By convention argv[0] is the program itself. The insertion may move the strings, so it
        // has to come before the loop that takes pointers to them.
        args.insert(args.begin(), VQSIM_PATH);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child opens these as its descriptors 1 and 2. O_TRUNC empties the files at each
        // launch, so a test with several launches reads the messages of the latest one and not
        // those of an earlier one.
        posix_spawn_file_actions_addopen(&actions, 1, (scratch / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(posix_spawn(&pid, VQSIM_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Waits for the process to end; its exit code, or -1 when it did not end in time.
    int WaitForExit(std::chrono::milliseconds limit = 5000ms)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        // Without a child there is nothing to wait for, and the result is -1 at once.
        while (pid > 0) {
            int status = 0;
            // WNOHANG returns 0 while the child runs, which is what makes the time limit possible.
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                // Once reaped, the number may be given to another process, so it must not be
                // signalled again.
                pid = -1;
                // A death by signal is reported as a shell does: SIGKILL, number 9, gives 137. A
                // test that expects 0 after SIGTERM therefore also checks that vqsim caught the
                // signal, as dying from it would give 143.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            // Checked after waitpid, so a child that ended just at the limit still counts. On a
            // time-out pid stays set, and TearDown kills the child.
            if (std::chrono::steady_clock::now() > end)
                return -1;
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    // Sends the signal and reaps the child; does nothing when there is none.
    void Stop(int signal)
    {
        if (pid > 0) {
            ::kill(pid, signal);
            WaitForExit();
        }
    }

    // As ./run.sh does: wait until DIR/dev exists.
    bool WaitForTree()
    {
        // 500 rounds of 10 ms, so about 5 s.
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(root / "dev"))
                return true;
            // A vqsim that refused to start ends without a tree. Noticing that here fails the test
            // at once instead of after the full wait; the exit code is dropped, and the caller
            // prints the err file.
            if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    fs::path scratch;
    fs::path root;
    // The child that is not yet reaped, or -1. Stop asks for a positive value because kill with -1
    // would signal every process the user may signal.
    pid_t pid = -1;
};

// Follows one serial instrument through its life: start, search, the exchange over COM1, SIGTERM,
// and the tree gone.
TEST_F(VqsimTool, TreeLetsTheDeviceSearchFindOneInstrumentAndGoesOnSigterm)
{
    Launch({"--model", "VQ-7700", "--root", root.string(), "--serial", "20240001"});
    ASSERT_TRUE(WaitForTree()) << ReadAll(scratch / "err");
    ::setenv("VQX_SYSROOT", root.c_str(), 1);

    // The search reads VQX_SYSROOT, so the variable has to be set first.
    const std::vector<FoundPort> ports = FindModelAPorts();
    ASSERT_EQ(ports.size(), 1u);
    // The tree's serial number is the one given by --serial with ADPN put before it.
    EXPECT_EQ(ports[0].instanceId, "USB\\VID_5E7A&PID_4A10\\ADPN20240001");
    EXPECT_EQ(ports[0].portName, "COM1");
    EXPECT_EQ(platform::ResolveComPort("COM1").status, platform::PortNodeStatus::Ok);
    EXPECT_EQ(get_num(), 0) << "no raw USB device besides the serial one";

    // The probe sequence of a device search, through the serial transport.
    {
        // A manager for this block only; its port is closed before the simulator gets SIGTERM.
        ConnectionManager manager;
        int handle = -1;
        ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), handle));
        auto executor = ExecutorForHandle(manager, handle);
        ASSERT_TRUE(executor);
        // Requests go in without a carriage return, while the expected replies keep theirs. The
        // reply to IDDR repeats the model and serial number given on the command line.
        struct Step {
            const char* request;
            const char* reply;
        } steps[] = {{"RMTS,1", "OK00\r"}, {"IDDR", "OK00,VQ-7700,200,20240001\r"}, {"VERR", "OK00,1.10\r"},
                     {"CTNR", "OK00,0\r"}, {"RMTS,0", "OK00\r"}};
        for (const Step& step : steps) {
            CommandCommon command(step.request);
            CommandCommonResult result;
            EXPECT_EQ(executor->Execute(command, result, 1), (CommandStatus {0, 0})) << step.request;
            EXPECT_EQ(result.reply, step.reply);
        }
        EXPECT_TRUE(manager.Close(handle));
    }

    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(fs::exists(root)) << "a root that vqsim made goes with the tree";
    EXPECT_NE(ReadAll(scratch / "out").find("tree removed"), std::string::npos);
}

// An instrument whose simulator was ended by SIGKILL can be plugged in again: a new vqsim on the
// same root takes over the entries the gone one left, while those of a running one are refused.
TEST_F(VqsimTool, EntriesOfAKilledSimulatorAreTakenOverAndThoseOfARunningOneAreNot)
{
    // Every launch of this test uses the same arguments, so that all compete for the same entries.
    const std::vector<std::string> args = {"--model", "VQ-7700", "--root", root.string(), "--serial", "20240001"};
    Launch(args);
    ASSERT_TRUE(WaitForTree()) << ReadAll(scratch / "err");
    // Kept aside because the next Launch overwrites pid.
    const pid_t first = pid;

    // A second one on the same entries while the first runs.
    pid = -1;
    // Launch empties the err file, so the message looked for below comes from the second vqsim.
    Launch(args);
    EXPECT_EQ(WaitForExit(), 1);
    EXPECT_NE(ReadAll(scratch / "err").find("running simulator (pid " + std::to_string(first) + ")"),
              std::string::npos)
        << ReadAll(scratch / "err");
    // is_symlink looks at the link itself, so the same check works further down, when the process
    // behind it is gone.
    EXPECT_TRUE(fs::is_symlink(root / "dev/ttyACM0")) << "the running one's node is left";

    // The second child was reaped by WaitForExit. Handing the first one back lets Stop, and
    // TearDown after a failure, reach it.
    pid = first;
    Stop(SIGKILL);
    // SIGKILL cannot be caught, so no cleanup ran. This makes sure there are entries left to take
    // over.
    ASSERT_TRUE(fs::is_symlink(root / "dev/ttyACM0")) << "SIGKILL leaves the node";

    Launch(args);
    bool started = false;
    // WaitForTree would be no use here: dev is left from the killed simulator and would be found
    // at once. The out file was emptied by Launch, so "on COM1" in it can only come from the new
    // one.
    for (int i = 0; i < 500 && !started && pid > 0; ++i) {
        started = ReadAll(scratch / "out").find("on COM1") != std::string::npos;
        if (!started)
            std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(started) << ReadAll(scratch / "err");
    ::setenv("VQX_SYSROOT", root.c_str(), 1);
    const std::vector<FoundPort> ports = FindModelAPorts();
    // Exactly one device: the left entries were taken over, not added to.
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].portName, "COM1");
    EXPECT_EQ(platform::ResolveComPort("COM1").status, platform::PortNodeStatus::Ok);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0);
    // Each entry is checked by itself, as root existed before this vqsim started.
    EXPECT_FALSE(fs::exists(root / "dev"));
    EXPECT_FALSE(fs::exists(root / "sys"));
    EXPECT_FALSE(fs::exists(root / ".vqsim"));
}

// Here the caller makes root before the launch. What vqsim laid out must go, and what the caller
// put there must stay, for SIGINT as well as SIGTERM.
TEST_F(VqsimTool, RootGivenByTheCallerIsLeftAsItWas)
{
    struct Case {
        const char* name;
        int signal;
        bool withFile;
    } cases[] = {{"empty root, SIGINT", SIGINT, false}, {"root with a file, SIGTERM", SIGTERM, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(root);
        if (c.withFile)
            std::ofstream(root / "keep.txt") << "mine";
        Launch({"--model", "VQ-7700HX", "--root", root.string()});
        ASSERT_TRUE(WaitForTree()) << ReadAll(scratch / "err");
        ::kill(pid, c.signal);
        EXPECT_EQ(WaitForExit(), 0);
        EXPECT_FALSE(fs::exists(root / "dev"));
        EXPECT_FALSE(fs::exists(root / "sys"));
        // withFile doubles as the expected answer: the empty root is gone afterwards, the one with
        // keep.txt is still there.
        EXPECT_EQ(fs::exists(root), c.withFile) << "an empty root (as from mktemp) is removed too";
        if (c.withFile) {
            EXPECT_EQ(ReadAll(root / "keep.txt"), "mine");
        }
        // The cases share one path, so each must leave it clear for the next.
        fs::remove_all(root);
    }
}

// With --raw-usb the instrument has no tty and is reached through the driver functions: count the
// devices, open number 0, write, read, close.
TEST_F(VqsimTool, RawUsbDeviceIsServedThroughTheDriver)
{
    Launch({"--model", "VQ-7700", "--root", root.string(), "--raw-usb", "--remote"});
    ASSERT_TRUE(WaitForTree()) << ReadAll(scratch / "err");
    ::setenv("VQX_SYSROOT", root.c_str(), 1);

    // The device still has its sysfs attributes, so the search finds it by its id and only the
    // port name is empty.
    const std::vector<FoundPort> ports = FindModelAPorts();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].portName, "") << "no serial interface";
    // The serial instrument of the first test gives 0 here.
    ASSERT_EQ(get_num(), 1);
    ASSERT_EQ(int_usb(0), 0);
    const char request[] = "IDDR\r";
    // 5 is the length of "IDDR\r" without the terminating zero. The raw path needs the carriage
    // return in the request itself.
    EXPECT_EQ(write64_usb(0, request, 0, 5), 5);
    // Zeroed and one longer than the largest reply, so the text is terminated for the comparison.
    char reply[VRLINK440_REPLY_MAX + 1] = {};
    EXPECT_GT(read64_usb(0, reply, 2000, 5), 0);
    // No --serial was given, so this is the serial number vqsim uses by itself.
    EXPECT_STREQ(reply, "OK00,VQ-7700,200,10000001\r");
    EXPECT_EQ(end_usb(0), 0);
}

TEST_F(VqsimTool, AccessoriesOptionStartsWithTheAccessoriesCalibrationData)
{
    Launch({"--model", "VQ-7700", "--root", root.string(), "--raw-usb", "--remote", "--accessories"});
    ASSERT_TRUE(WaitForTree()) << ReadAll(scratch / "err");
    ::setenv("VQX_SYSROOT", root.c_str(), 1);
    ASSERT_EQ(get_num(), 1);
    ASSERT_EQ(int_usb(0), 0);
    // The last case expects an error reply: ACCR,2,5 is refused although ACCR,2,1 has data.
    const struct {
        std::string request, reply;
    } cases[] = {
        {"ALFR,4\r", "OK00,CL00231CL-0231      \r"},
        {"NFCR,4,1\r", "OK00,ND00977ND10-0977    \r"},
        {"NFCR,5,2\r", "OK00,20250304\r"},
        {"ACCR,2,1\r", "OK00,IL00058ILL-0058     \r"},
        {"ACCR,2,5\r", "ER20\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(write64_usb(0, c.request.data(), 0, static_cast<int>(c.request.size())),
                  static_cast<int>(c.request.size()));
        // A new zeroed buffer for each case, so that a short reply is not followed by the rest of
        // a longer one.
        char reply[VRLINK440_REPLY_MAX + 1] = {};
        EXPECT_GT(read64_usb(0, reply, 2000, 5), 0);
        EXPECT_EQ(std::string(reply), c.reply);
    }
    EXPECT_EQ(end_usb(0), 0);
}

// Two searches, the one of this test and the real Discovery, must pass over a VQ-5500. The log
// written with --verbose then shows that Discovery did not even send it a request.
TEST_F(VqsimTool, ModelBTreeIsNotFoundByTheModelASearch)
{
    Launch({"--model", "VQ-5500", "--root", root.string(), "--serial", "55000007", "--verbose"});
    ASSERT_TRUE(WaitForTree()) << ReadAll(scratch / "err");
    ::setenv("VQX_SYSROOT", root.c_str(), 1);
    const fs::path device = root / "sys/bus/usb/devices/1-1";
    EXPECT_EQ(ReadFirstLine(device / "idProduct"), "4a17");
    // Without ADPN the id cannot match the pattern of FindModelAPorts.
    EXPECT_EQ(ReadFirstLine(device / "serial"), "55000007") << "no model-A prefix";

    EXPECT_TRUE(FindModelAPorts().empty());
    Discovery search(std::make_shared<VQ7700DiscoveryHelper>(), ConnectionManager::GetInstance());
    std::vector<PortRecord> records;
    PortRecord record;
    search.SearchAllDevices(records, record, Discovery::kProbeAll, 0, false);
    EXPECT_TRUE(records.empty());

    // The instrument answers as a VQ-5500 once asked, and was asked nothing before.
    {
        ConnectionManager manager;
        int handle = -1;
        ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), handle));
        auto executor = ExecutorForHandle(manager, handle);
        ASSERT_TRUE(executor);
        for (const auto& [request, reply] : {std::pair{"RMTS,1", "OK00\r"}, std::pair{"VERR", "OK00,3.01.0000\r"}}) {
            CommandCommon command(request);
            CommandCommonResult result;
            EXPECT_EQ(executor->Execute(command, result, 1), (CommandStatus {0, 0})) << request;
            EXPECT_EQ(result.reply, reply);
        }
        EXPECT_TRUE(manager.Close(handle));
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0);
    // Read after the process ended, so the log is complete.
    const std::string out = ReadAll(scratch / "out");
    const std::size_t firstRequest = out.find("\n> ");
    ASSERT_NE(firstRequest, std::string::npos) << out;
    // The 10 characters are a newline, "> ", the six of RMTS,1 and a newline. RMTS,1 is the first
    // request of the block above, so anything the search had sent would stand before it.
    EXPECT_EQ(out.substr(firstRequest, 10), "\n> RMTS,1\n") << "the search sent nothing before";
}

// Each case must end with its exit code and message and without a root folder. Refused arguments
// give 2; a root that cannot be used, tried at the end, gives 1.
TEST_F(VqsimTool, BadArgumentsAreRefusedWithAMessageAndNoTree)
{
    // In args, "R" stands for the root path, and a word starting with S and another capital for a
    // file in the scratch folder; both are replaced before the launch.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--root", "R"}, 2, "--model is missing"},
        {{"--model", "VQ-9000", "--root", "R"}, 2, "not simulated"},
        {{"--model", "VQ-5500", "--root", "R", "--spectrum-blocks", "101,100,100"}, 2, "spectrum blocks"},
        {{"--model", "VQ-7700"}, 2, "--root is missing"},
        {{"--model", "VQ-7700", "--root", "R", "--cct", "hot"}, 2, "colour temperature"},
        {{"--model", "VQ-7700", "--root", "R", "--cct", "100"}, 2, "colour temperature"},
        {{"--model", "VQ-7700", "--root", "R", "--serial", "A,B"}, 2, "serial number"},
        {{"--model", "VQ-7700", "--root", "R", "--serial", "123456789"}, 2, "serial number"},
        {{"--model", "VQ-7700", "--root", "R", "--tty", "256"}, 2, "tty number"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum", "led"}, 2, "planckian, daylight or absorption"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum", "daylight", "--cct", "2856"}, 2, "4000 to 25000 K"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SFEW"}, 2, "400 values, 401 expected"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SMANY"}, 2, "more than 401 values"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SNEG"}, 2, "line 3: a negative value"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "STXT"}, 2, "line 2: \"n/a\" is not a number"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SNM"}, 2, "line 2: 381 nm expected"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SDARK"}, 2, "the values give no light"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SNONE"}, 2, "cannot read"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SHUGE"}, 2, "more light than can be computed"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "STINY"}, 2, "line 1: \"4.9e-324\" is too small"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SFIFO"}, 2, "is not a regular file"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SFAINT"}, 2, "not all finite numbers"},
        {{"--model", "VQ-7700", "--root", "R", "--spectrum-file", "SFAINT", "--luminance", "1e7"}, 2, "not all finite numbers"},
        {{"--model", "VQ-7700", "--root", "R", "--luminance", "1e7", "--spectrum-file", "SFAINT"}, 2, "not all finite numbers"},
        {{"--model", "VQ-7700", "--root", "R", "--time-factor"}, 2, "missing value of --time-factor"},
        {{"--model", "VQ-7700", "--root", "R", "--bogus", "1"}, 2, "unknown argument --bogus"},
    };
    // Spectrum files, each wrong in one way.
    const auto spectrumFile = [&](const std::string& name, const std::function<std::string(int)>& line, int count) {
        std::ofstream out(scratch / name);
        for (int i = 0; i < count; ++i)
            out << line(i) << "\n";
    };
    // One value short of the 401 that 380 to 780 nm in steps of 1 nm need; SMANY has one too many.
    spectrumFile("SFEW", [](int) { return "1"; }, 400);
    spectrumFile("SMANY", [](int) { return "1"; }, 402);
    spectrumFile("SNEG", [](int i) { return i == 2 ? "-0.5" : "1"; }, 401);
    spectrumFile("STXT", [](int i) { return i == 1 ? "n/a" : "1"; }, 401);
    // This file has the wavelength in front of each value. Index 1 should be 381 nm and says 382.
    spectrumFile("SNM", [](int i) { return std::to_string(i == 1 ? 382 : 380 + i) + ",1"; }, 401);
    spectrumFile("SDARK", [](int) { return "0"; }, 401);
    // Values that are numbers, but whose light or scale is not: the instrument would measure
    // zeros or send inf and NaN.
    spectrumFile("SHUGE", [](int) { return "1e308"; }, 401);
    spectrumFile("STINY", [](int) { return "4.9e-324"; }, 401);
    // Light barely above 0 (at 380 nm, where the eye sees least): the scale to the luminance is
    // inf, which makes every 0 NaN.
    spectrumFile("SFAINT", [](int i) { return i == 0 ? "1e-305" : "0"; }, 401);
    // A FIFO no one writes: refused at once, not waited on.
    ASSERT_EQ(::mkfifo((scratch / "SFIFO").c_str(), 0600), 0);
    // Not const, as the placeholders are replaced in place.
    for (Case& c : cases) {
        // SNONE is replaced like the other names but is not created, which gives the "cannot read"
        // case.
        for (std::string& a : c.args)
            if (a == "R")
                a = root.string();
            else if (a.size() > 1 && a[0] == 'S' && std::isupper(static_cast<unsigned char>(a[1])))
                a = (scratch / a).string();
        SCOPED_TRACE(c.message);
        Launch(c.args);
        EXPECT_EQ(WaitForExit(), c.exitCode);
        EXPECT_NE(ReadAll(scratch / "err").find(c.message), std::string::npos) << ReadAll(scratch / "err");
        // The test itself does not make root before this loop ends, so a folder here would be
        // vqsim's.
        EXPECT_FALSE(fs::exists(root));
    }

    // A root that holds a tree already is not overwritten.
    fs::create_directories(root / "dev");
    // An ordinary file where vqsim would put its node; its text shows afterwards whether it was
    // touched.
    std::ofstream(root / "dev" / "ttyACM0") << "not mine to remove";
    Launch({"--model", "VQ-7700", "--root", root.string()});
    EXPECT_EQ(WaitForExit(), 1);
    EXPECT_NE(ReadAll(scratch / "err").find("not overwriting"), std::string::npos);
    EXPECT_EQ(ReadAll(root / "dev" / "ttyACM0"), "not mine to remove");
}

} // namespace
