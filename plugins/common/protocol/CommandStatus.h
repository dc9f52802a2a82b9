#pragma once

// Outcome of one instrument exchange.
struct CommandStatus {
    // Reply began with "OK".
    static constexpr int kOk = 0;
    // Reply began with other letters: the instrument refused the request.
    static constexpr int kRefused = 1;
    // The exchange failed before a usable reply existed.
    static constexpr int kFailed = 2;

    // Code of a reply whose code characters are not a number.
    static constexpr int kUnreadableCode = 99;
    // Code of a failed exchange whose reply could not be parsed.
    static constexpr int kUnparsableReply = 1;

    int type = kOk;
    // kOk: the OK code (0 or a warning number); kRefused: the instrument's error number;
    // kFailed: the transport's result code, or kUnparsableReply.
    int code = 0;

    bool IsOk() const { return type == kOk; }
    friend bool operator==(const CommandStatus&, const CommandStatus&) = default;
};
