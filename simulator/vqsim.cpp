// vqsim: a simulated instrument for people and scripts.
//
//     vqsim --model VQ-7700 --root DIR [options]
//     vqsim --model VQ-5500 --root DIR [options]
//
// Lays out DIR as a VQX_SYSROOT tree with one instrument and answers on its pseudo-terminal until
// SIGTERM, SIGINT or SIGHUP, then removes the tree. DIR/dev appears once everything is ready.
// A second vqsim on a DIR that another one laid out adds its own instrument (give it its own
// --tty) and, when it stops, removes only what it added.

#include "simulator/Spectrum.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <signal.h>

#include <array>
#include <charconv>
#include <optional>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Goes to standard output for --help and to standard error after a mistake. The defaults and
// limits quoted here are plain text, so they must be changed together with the code that sets
// them.
constexpr const char* kUsage =
    "usage: vqsim --model MODEL --root DIR [options]\n"
    "  --model MODEL        VQ-7700, VQ-7700SR, VQ-7700HX, VQ-5500 or VQ-5500E\n"
    "  --root DIR           folder of the VQX_SYSROOT tree (made when absent)\n"
    "  --serial TEXT        serial number, 1 to 8 letters or digits (10000001)\n"
    "  --variation N        variation code (200)\n"
    "  --firmware TEXT      firmware version (1.10; VQ-5500: 3.01.0000)\n"
    "  --custom-number TEXT custom number (0)\n"
    "  --tty N              serial node dev/ttyACM<N>, that is COM<N+1> (0)\n"
    "  --bus NAME           USB device folder sys/bus/usb/devices/NAME (1-<N+1>)\n"
    "  --raw-usb            a USB device without serial port, served through dev/vrlink440/<k>\n"
    "  --spectrum KIND      the light measured (planckian):\n"
    "                       planckian   a blackbody at --cct\n"
    "                       daylight    the CIE daylight illuminant at --cct, 4000 to 25000 K\n"
    "                                   (6504 without --cct: D65; 5003: D50)\n"
    "                       absorption  a blackbody at --cct with the solar and atmospheric\n"
    "                                   absorption lines of daylight\n"
    "  --spectrum-file FILE a measured spectrum: 401 values for 380 to 780 nm in 1 nm steps,\n"
    "                       one value a line or \"nm,value\" lines, scaled to --luminance\n"
    "  --cct K              colour temperature in kelvin, 1000 to 25000 (2856)\n"
    "  --luminance L        luminance in cd/m2, 0 to 1e7 (100)\n"
    "  --noise R            relative noise of the spectral values, 0 to 0.1 (0.002)\n"
    "  --time-factor F      scales measuring times, 0 to 100 (1)\n"
    "  --seed N             seed of the noise\n"
    "  --remote             start in remote mode\n"
    "  --accessories        start with stored accessory calibration data (without it none):\n"
    "                       close-up lens CL00231, ND filters ND00977 (ND10) and ND01285\n"
    "                       (ND100), illuminance attachment IL00058 and pupil apertures 1 and 2,\n"
    "                       each with its ID, calibration date and level tables\n"
    "  --spectrum-blocks A,B,C,D  values in spectrum blocks 1 to 4\n"
    "                       (VQ-7700: 101,101,101,98; VQ-5500: 101,100,100,100)\n"
    "  --verbose            print every request and reply\n";

// Returns the exit status, so that main can report and leave in one statement. Status 2 marks a
// wrong command line; a failed start gives 1.
int Usage(const std::string& problem)
{
    std::cerr << "vqsim: " << problem << "\n" << kUsage;
    return 2;
}

// Accepts the text only when all of it is a number: "100K" stops before the end and is refused, as
// are leading blanks or a plus sign. "nan" parses but fails both comparisons. The value may
// already be overwritten when the range test fails, so callers must not use it after a refusal.
bool ParseNumber(std::string_view text, double& value, double low, double high)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Same rules for whole numbers: "1.5" stops at the point and is refused, and a number too large
// for int comes back as an error instead of wrapping.
bool ParseInt(std::string_view text, int& value, int low, int high)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
}

// "A,B,C,D": four block sizes.
bool ParseBlocks(std::string_view text, std::array<int, 4>& blocks)
{
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == blocks.size();
        // The first three numbers need a comma after them and the fourth must have none.
        // "101,100,100" fails at the third number and "1,2,3,4,5" at the fourth.
        if ((comma == std::string_view::npos) != last)
            return false;
        // For the last number comma is npos, and substr then takes all the remaining text. An
        // empty entry is refused by ParseInt.
        if (!ParseInt(text.substr(0, comma), blocks[i], 0, 401))
            return false;
        if (!last)
            text.remove_prefix(comma + 1);
    }
    return true;
}

// A text that travels inside a reply: printable, and no field separator of the protocol.
bool PlainField(std::string_view text, std::size_t longest)
{
    if (text.empty() || text.size() > longest)
        return false;
    for (char c : text)
        if (c < 0x21 || c > 0x7E || std::strchr(",;[]_", c) != nullptr)
            return false;
    return true;
}

// Makes a request or reply fit on one log line: a carriage return comes out as \x0D.
std::string Printable(const std::string& text)
{
    std::string out;
    // The bytes are taken as unsigned so that 0x80 and above print as two hex digits instead of a
    // sign-extended number.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace

// Runs in a fixed order: read the arguments, check those that depend on each other, block the stop
// signals, start the simulator, lay out the tree, wait, then take down in reverse. Up to the
// signal mask a mistake can simply return, as no simulator or tree exists yet.
int main(int argc, char** argv)
{
    vqsim::SimulatorOptions options;
    vqsim::LayoutOptions layout;
    std::string model;
    std::string root;
    bool verbose = false;
    // The firmware version and block sizes are held back until the model has been applied, so that
    // explicit values win over those of the model wherever --model stands on the command line.
    std::optional<std::string> firmware;
    std::optional<std::array<int, 4>> spectrumBlocks;
    // Tells a given temperature from the default, because the daylight spectrum has a default of
    // its own.
    bool cctGiven = false;
    std::optional<std::string> spectrumKind;

    // The views point into argv, which outlives them.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next argument and moves i past it, so the loop does not read a value as an
        // option. At the end of the list it returns false and leaves i alone.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--remote") {
            options.startInRemote = true;
        } else if (arg == "--accessories") {
            options.accessoryData = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--raw-usb") {
            layout.rawUsb = true;
        } else if (!value(v)) {
            return Usage(std::string(arg.starts_with("--") ? "missing value of " : "unknown argument ") + std::string(arg));
        } else if (arg == "--model") {
            model = v;
        } else if (arg == "--root") {
            root = v;
        } else if (arg == "--serial") {
            if (!PlainField(v, 8))
                return Usage("the serial number must be 1 to 8 printable characters without , ; [ ] _");
            options.identity.serialNumber = v;
        } else if (arg == "--variation") {
            if (!ParseInt(v, options.identity.variationCode, 0, 999999))
                return Usage("the variation code must be a number from 0 to 999999");
        } else if (arg == "--firmware") {
            // Nine characters are just enough for a version such as 3.01.0000.
            if (!PlainField(v, 9))
                return Usage("the firmware version must be 1 to 9 printable characters without , ; [ ] _");
            firmware = v;
        } else if (arg == "--custom-number") {
            if (!PlainField(v, 14))
                return Usage("the custom number must be 1 to 14 printable characters without , ; [ ] _");
            options.identity.customNumber = v;
        } else if (arg == "--spectrum-blocks") {
            std::array<int, 4> blocks {};
            if (!ParseBlocks(v, blocks))
                return Usage("the spectrum blocks must be four numbers from 0 to 401, such as 101,100,100,100");
            spectrumBlocks = blocks;
        } else if (arg == "--tty") {
            if (!ParseInt(v, layout.ttyIndex, 0, 255))
                return Usage("the tty number must be 0 to 255");
        } else if (arg == "--bus") {
            // The name stands for a single folder, so a slash and the two dot names, which would
            // lead to another place in the tree, are refused on top of the plain field rules.
            if (!PlainField(v, 32) || v.find('/') != std::string_view::npos || v == "." || v == "..")
                return Usage("the bus folder must be a plain name such as 1-2");
            layout.busPath = v;
        } else if (arg == "--spectrum") {
            if (v == "planckian")
                options.source.shape = vqsim::SpectrumShape::Planckian;
            else if (v == "daylight")
                options.source.shape = vqsim::SpectrumShape::Daylight;
            else if (v == "absorption")
                options.source.shape = vqsim::SpectrumShape::AbsorptionLines;
            else
                return Usage("the spectrum must be planckian, daylight or absorption");
            // Records that a kind was asked for; the shape alone cannot show this, since it has a
            // default and --spectrum-file sets it too.
            spectrumKind = v;
        } else if (arg == "--spectrum-file") {
            std::string error;
            if (!vqsim::ReadSpectrumFile(std::string(v), options.source.measured, error))
                return Usage("the spectrum file is refused: " + error);
            options.source.shape = vqsim::SpectrumShape::Measured;
        } else if (arg == "--cct") {
            // Only the general range is checked here. The narrower daylight limit has to wait, as
            // --spectrum may still follow.
            if (!ParseNumber(v, options.source.temperatureK, 1000.0, 25000.0))
                return Usage("the colour temperature must be 1000 to 25000 K");
            cctGiven = true;
        } else if (arg == "--luminance") {
            if (!ParseNumber(v, options.source.luminance, 0.0, 1e7))
                return Usage("the luminance must be 0 to 1e7 cd/m2");
        } else if (arg == "--noise") {
            if (!ParseNumber(v, options.source.relativeNoise, 0.0, 0.1))
                return Usage("the noise must be 0 to 0.1");
        } else if (arg == "--time-factor") {
            if (!ParseNumber(v, options.timeFactor, 0.0, 100.0))
                return Usage("the time factor must be 0 to 100");
        } else if (arg == "--seed") {
            int seed = 0;
            if (!ParseInt(v, seed, 0, 2147483647))
                return Usage("the seed must be a number from 0 to 2147483647");
            // The range above excludes negative numbers, so the cast keeps the value.
            options.seed = static_cast<unsigned>(seed);
        } else {
            return Usage("unknown argument " + std::string(arg));
        }
    }
    // Checked after the loop, so the clash is found in either order of the two options.
    if (spectrumKind && !options.source.measured.empty())
        return Usage("--spectrum and --spectrum-file exclude each other");
    // Waits until all arguments are read, because the measured values are scaled to --luminance,
    // which may come after the file.
    if (std::string error; options.source.shape == vqsim::SpectrumShape::Measured
                           && !vqsim::IsSendableSpectrum(options.source, error))
        return Usage("the spectrum file is refused: " + error);
    if (options.source.shape == vqsim::SpectrumShape::Daylight) {
        // The general default of 2856 K lies below the daylight range, so --spectrum daylight
        // without --cct would otherwise be refused.
        if (!cctGiven)
            options.source.temperatureK = 6504.0;
        if (options.source.temperatureK < vqsim::kLowestDaylightK)
            return Usage("the daylight series covers 4000 to 25000 K");
    }
    if (model.empty())
        return Usage("--model is missing");
    // Fills in the options that depend on the model and fails for a name it does not know; the
    // overrides below must stay after it.
    if (!vqsim::ApplyModel(model, options))
        return Usage("model " + model + " is not simulated (VQ-7700, VQ-7700SR, VQ-7700HX, VQ-5500 and VQ-5500E are)");
    if (firmware)
        options.identity.firmwareVersion = *firmware;
    if (spectrumBlocks)
        options.model.spectrumBlocks = *spectrumBlocks;
    if (root.empty())
        return Usage("--root is missing");

    // The signals are taken by sigwait below; every thread started from here inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    // A thread started before this call could take a stop signal with its default action and end
    // the process with the tree still in place. A signal that arrives between here and sigwait
    // stays pending and is taken there.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vqsim::Simulator simulator(options);
    // Set before Start, so that the log covers the first request too.
    if (verbose)
        simulator.SetObserver([](const vqsim::LogEntry& entry) {
            std::cout << "> " << Printable(entry.request) << "\n< " << Printable(entry.reply) << std::endl;
        });
    std::string error;
    // Comes before the tree because Create needs the path of the pseudo-terminal, and so that a
    // program that finds the node meets a running instrument.
    if (!simulator.Start(&error)) {
        std::cerr << "vqsim: " << error << "\n";
        return 1;
    }
    vqsim::SysrootLayout tree;
    if (!tree.Create(root, options.identity, simulator.SlavePath(), layout, error)) {
        std::cerr << "vqsim: " << error << "\n";
        return 1;
    }
    // Printed and flushed once the tree stands, so a script can wait for this text before it
    // connects.
    std::cout << "vqsim: " << model << " serial " << options.identity.serialNumber << " on " << tree.PortName()
              << " (" << tree.NodePath() << " -> " << simulator.SlavePath() << ")\n"
              << "vqsim: VQX_SYSROOT=" << root << "; stop with SIGTERM or Ctrl+C" << std::endl;

    int received = 0;
    // Blocks the main thread until one of the three signals arrives and stores its number for the
    // closing message.
    sigwait(&stopSignals, &received);
    // The simulator stops first and the tree goes after it, the reverse of the start.
    simulator.Stop();
    tree.Remove();
    std::cout << "vqsim: stopped (" << strsignal(received) << "), tree removed" << std::endl;
    return 0;
}
