#pragma once

// A pseudo-terminal pair for tests: the test (or a simulated instrument) is the peer on the
// master side, and the code under test opens the slave node by its path. The pair holds a raw
// slave descriptor of its own, so bytes keep their value before the code under test opens the
// slave and the pair stays usable after it closes it.

#include <chrono>
#include <string>
#include <string_view>

namespace testsupport {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ok() const { return master_ >= 0; }
    const std::string& Error() const { return error_; }
    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    // Peer side.
    bool Write(std::string_view bytes);
    // Everything that arrives until nothing more comes for `quiet` (or `limit` passed).
    std::string ReadAvailable(std::chrono::milliseconds quiet = std::chrono::milliseconds(50),
                              std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
    // Bytes up to and including the first `terminator`, or what came before `timeout`.
    std::string ReadUntil(char terminator,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    // Closes the master: the slave side sees a hang-up.
    void HangUp();

private:
    int master_ = -1;
    int heldSlave_ = -1;
    std::string slavePath_;
    std::string error_;
};

} // namespace testsupport
