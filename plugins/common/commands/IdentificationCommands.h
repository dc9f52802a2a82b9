#pragma once

#include "plugins/common/command/BaseCommand.h"
#include "plugins/common/commands/ReplyReads.h"

#include <string>

// Commands that tell who an instrument is. An error reply parses successfully with the texts empty.

struct IddrResult {
    CommandStatus status;
    std::string modelName;
    int variationCode = 0;
    std::string serialNumber;
};

// "IDDR": model name, variation code and serial number. A reply without the variation code is
// unparsable; a missing serial number reads as an empty text.
class CommandIDDR final : public FieldReadCommand<IddrResult> {
public:
    std::string MakeCommand() const override;

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

struct VerrResult {
    CommandStatus status;
    std::string firmwareVersion;
};

// "VERR": the firmware version, the text of the first field as sent; empty when the reply has none.
class CommandVERR final : public FieldReadCommand<VerrResult> {
public:
    std::string MakeCommand() const override;

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

struct CtnrResult {
    CommandStatus status;
    std::string customNumber;
};

// "CTNR": the custom number, the second comma-separated item of the reply line (other separators
// stay inside it); empty when the reply has no second item.
class CommandCTNR final : public CommandWithResult<CtnrResult> {
public:
    std::string MakeCommand() const override;
    bool ParseReply() override;
};
