/*
 * Feeds arbitrary bytes to the reply parsers of the instrument commands without an instrument. The
 * first input byte picks a factory from a fixed table, the factory makes a fresh command, and the
 * command's Receive reads the remaining bytes through a connection that serves them from memory.
 * Nothing is kept from one input to the next except the table, so a failing input can be replayed
 * alone.
 */
#include "FuzzEntries.h"

#include "plugins/common/commands/CloseupLensCommands.h"
#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/commands/DateTimeCommands.h"
#include "plugins/common/commands/ExternalNdFilterCommands.h"
#include "plugins/common/commands/IdentificationCommands.h"
#include "plugins/common/commands/MeasurementCommands.h"
#include "plugins/common/commands/OptionalAccessoryCommands.h"
#include "plugins/common/commands/SettingCommands.h"
#include "plugins/common/commands/SettingValueCommands.h"
#include "plugins/common/commands/StoredDataCommands.h"
#include "plugins/common/commands/TargetCommands.h"
#include "plugins/common/commands/UserCalibrationCommands.h"
#include "plugins/vq5500/commands/VQ5500Commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A transport whose one read delivers the input, cut to what fits the buffer like a real one.
class OneReplyConnection final : public AbstractConnection {
public:
    // Keeps only a view: the input bytes have to outlive the connection, which they do as both are
    // used within one CommandReply call.
    explicit OneReplyConnection(std::string_view reply) : m_reply(reply) {}

    int Open(const AbstractConnectionSpec&) override { return 0; }
    int Close() override { return 0; }
    // The return value is a status, not a length. Each call delivers the reply from its beginning
    // again.
    int Read(ReplyBuffer& buffer, int, int, int) override
    {
        // Copies at most size() - 1 bytes, so the buffer's last byte is never overwritten; longer
        // input is cut off there.
        std::memcpy(buffer.data(), m_reply.data(), std::min(m_reply.size(), buffer.size() - 1));
        return 0;
    }
    int Write(const char*, int) override { return 0; }
    int CancelRead() override { return 0; }
    int GetKind(int& kind) override
    {
        // Reports a serial line, so code that asks for the kind takes its serial path.
        kind = kSerialConnection;
        return 0;
    }

private:
    std::string_view m_reply;
};

using Factory = std::function<std::unique_ptr<BaseCommand>()>;

// Wraps a command class and its constructor arguments into a factory, so that the table holds
// recipes and not command objects.
template <class Command, class... Args>
Factory Make(Args... args)
{
    // The arguments are captured by value, since the factory is called long after Make has
    // returned, and any number of times.
    return [=] { return std::make_unique<Command>(args...); };
}

// Every reply parser, with the forms that choose a different reading of the reply. New entries go
// at the end: a seed's first byte keeps picking its command.
const std::array<Factory, 55>& Commands()
{
    // Built once, on the first call. The size has to match the number of entries: too many do not
    // compile, while too few would leave empty functions at the end, which throw when called.
    static const std::array<Factory, 55> table = {
        Make<CommandRMTR>(), Make<CommandSTSS>(1), Make<CommandSTAD>(),
        Make<CommandBDTR>(), Make<CommandDTCR>(), Make<CommandPOTR>(), Make<CommandPCDR>(),
        Make<CommandIDDR>(), Make<CommandVERR>(), Make<CommandCTNR>(),
        Make<CommandMEAS>(CommandMEAS::kStart), Make<CommandMEAS>(CommandMEAS::kCancel),
        Make<CommandMEDR>(CommandMEDR::kInformation, 0, 1), Make<CommandMEDR>(CommandMEDR::kSpectrum, 1, 0),
        Make<CommandMEDR>(CommandMEDR::kColor, 1, 1), Make<CommandMEDR>(CommandMEDR::kColor, 0, 2),
        Make<CommandDMES>(), Make<CommandDMDR>(), Make<CommandPMES>(1, 0),
        Make<CommandBALR>(), Make<CommandCWPR>(), Make<CommandSCMR>(), Make<CommandSPMR>(),
        Make<CommandESVR>(), Make<CommandEXTR>(), Make<CommandMLSF>(), Make<CommandMVSF>(60.0),
        Make<CommandSTDR>(1, 1, 1, 0), Make<CommandSTDR>(1, 1, 0, 2), Make<CommandSTDR>(1, 0, 1, 1),
        Make<CommandSTDR>(1, 2, 1, 1),
        Make<CommandTGDR>(CommandTGDR::kSpectrumBlock, 1, 1), Make<CommandTGDR>(CommandTGDR::kColorData, 1, 0),
        Make<CommandTGDR>(CommandTGDR::kId, 1),
        Make<CommandUCPR>(CommandUCPR::kWavelength, 1, 0), Make<CommandUCPR>(CommandUCPR::kLevel, 1, 0),
        Make<CommandUCPR>(CommandUCPR::kId, 1, 0), Make<CommandUCPR>(CommandUCPR::kSpectral, 1, 0),
        Make<CommandALFR>(LensFilterForm::kLevel, 0, 1), Make<CommandALFR>(LensFilterForm::kId),
        Make<CommandALFR>(LensFilterForm::kDate),
        Make<CommandNFCR>(LensFilterForm::kLevel, 0, 1, 1), Make<CommandNFCR>(LensFilterForm::kId, 1),
        Make<CommandNFCR>(LensFilterForm::kDate, 1),
        Make<CommandACCR>(LensFilterForm::kLevel, 1, 0, 1), Make<CommandACCR>(LensFilterForm::kId, 1),
        Make<CommandACCR>(LensFilterForm::kDate, 1),
        // The second model's replies of measurements, stored data and targets.
        Make<vq5500::CommandMEDR>(CommandMEDR::kInformation, 0, 1), Make<vq5500::CommandMEDR>(CommandMEDR::kSpectrum, 1, 2),
        Make<vq5500::CommandMEDR>(CommandMEDR::kColor, 1, 1),
        Make<vq5500::CommandSTDR>(1, CommandSTDR::kInformation, 0, 1), Make<vq5500::CommandSTDR>(1, CommandSTDR::kSpectrum, 1, 3),
        Make<vq5500::CommandSTDR>(1, CommandSTDR::kColor, 1, 1),
        Make<vq5500::CommandTGDR>(CommandTGDR::kColorData, 1, ColorDataNumber(4, 0)), Make<vq5500::CommandSTAD>(),
    };
    return table;
}

}  // namespace

// Only crashes and sanitizer reports count as findings; whether the parser accepts or refuses the
// reply makes no difference to the result.
int FuzzEntry::CommandReply(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is no command to pick.
    if (size == 0) return 0;
    const auto& commands = Commands();
    // With 55 entries, byte 5 picks CommandPOTR, and so does 60, as 60 % 55 = 5. When the table
    // grows, bytes below the old size keep their command, but larger ones may move: with 56
    // entries, 60 picks index 4.
    const auto command = commands[data[0] % commands.size()]();
    // An input of a single byte gives an empty reply, which is a case worth parsing too.
    auto connection = std::make_shared<OneReplyConnection>(
        std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    auto mutex = std::make_shared<ConnectionMutex>();
    std::string reply;
    command->Receive(connection, mutex, 1, reply);
    return 0;
}
