/*
 * Runs the readers on real files that are valid, cut short, damaged, filled with junk, too large
 * or exchanged during the read. ReadAny chooses a reader by suffix, ValidFiles builds the sound
 * starting images, and FailureCounter assigns log lines to single reads. The common rule is that a
 * refused read reports exactly one failure. Random generators have fixed seeds, so a failure can
 * be repeated with the same standard library. The last test needs Linux calls for FIFOs and for
 * exchanging two names.
 */
#include "config/DataFileUtil.h"

#include "config/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace DataFileTest;

namespace {

// The builders write the same name into their #AvailableTo lines, so change both together.
const QString Model = QStringLiteral("VQ-7700");

// Reads a file with the reader its suffix belongs to; true when the read succeeded.
bool ReadAny(const QString& path)
{
    // The suffix test is case-sensitive. This reader returns a status, and everything but
    // AccessoryReadOk counts as a refusal.
    if (path.endsWith(".ncf") || path.endsWith(".lcf")) {
        App::AccessoryCalibData data;
        return DataFileUtil::ParseFromFile(path, Model, Range(0.5, 2.0), data)
            == DataFileUtil::AccessoryReadOk;
    }
    if (path.endsWith(".txt") || path.endsWith(".bin")) {
        App::CmfEntry entry;
        return DataFileUtil::ParseFromFile(path, entry);
    }
    // All other paths end up here, with ".ucfd", ".ucfh", ".ucf" and ".lrv" among them, and also a
    // path without a suffix such as "/dev/zero".
    App::UserCalData data;
    return DataFileUtil::ParseFromFile(path, Model, Range(0.1, 10.0), Range(-2.0, 2.0), data);
}

// Counts the failure lines that each read adds to one log.
class FailureCounter {
public:
    // The failures logged since the last call.
    QStringList New()
    {
        const QStringList all = Failures(log_);
        // With two failures seen before and one added, mid(2) returns just the third.
        const QStringList added = all.mid(seen_);
        seen_ = all.size();
        return added;
    }

private:
    // One capture lives as long as the counter, so New() has to follow every read, successful or
    // not; otherwise a failure would be charged to a later read.
    LogCapture log_;
    qsizetype seen_ = 0;
};

struct ValidFile {
    const char* name;
    QByteArray bytes;
};

std::vector<ValidFile> ValidFiles()
{
    // The key line and the rows change together: hex rows need the hex key.
    UcfdFile hex;
    hex.dataValueKey = QStringLiteral("#DataValueHex,,,,");
    hex.rows = UcfhRows();
    // Flag 0 goes with leaving out the 401 Wave values, which makes the image 401 * 8 = 3208 bytes
    // shorter.
    UcfImage small;
    small.waveFlag = 0;
    small.withWaves = false;
    return {
        {"regular.ncf", Join(AccessoryFile{}.Lines(), true).toUtf8()},
        {"legacy.lcf", Join(LegacyAccessoryLines()).toUtf8()},
        {"observer.txt", Join(CmfFile{}.Lines()).toUtf8()},
        {"observer.bin", Complemented(Join(CmfFile{}.Lines(), true).toUtf8())},
        {"channel.ucfd", Join(UcfdFile{}.Lines()).toUtf8()},
        {"channel.ucfh", Join(hex.Lines(), true).toUtf8()},
        {"target.lrv", Join(RegularLrvLines()).toUtf8()},
        {"legacy.lrv", Join(LegacyLrvLines(), false, false).toUtf8()},
        {"large.ucf", UcfImage{}.Bytes()},
        {"small.ucf", small.Bytes()},
    };
}

// The cut and damage tests rest on this one: if a builder made a file that was refused anyway,
// their refusals would prove nothing.
TEST(DataFileRobustness, TheGeneratedFilesAreValid)
{
    FileFolder folder;
    for (const ValidFile& file : ValidFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(ReadAny(folder.Write(file.name, file.bytes)));
    }
}

// Every cut of a valid file either still reads or fails with exactly one message.
TEST(DataFileRobustness, FilesCutShortFailWithOneMessage)
{
    FileFolder folder;
    FailureCounter failures;
    std::mt19937 random(1234);
    for (const ValidFile& file : ValidFiles()) {
        SCOPED_TRACE(file.name);
        // The fixed cuts cover the empty file and the loss of the last byte alone. The random ones
        // also stop at size - 1, so the whole file is never among them.
        std::vector<qsizetype> cuts{0, 1, 2, file.bytes.size() / 2, file.bytes.size() - 1};
        std::uniform_int_distribution<qsizetype> anywhere(0, file.bytes.size() - 1);
        for (int i = 0; i < 60; ++i)
            cuts.push_back(anywhere(random));
        int failed = 0;
        for (const qsizetype cut : cuts) {
            SCOPED_TRACE(cut);
            const bool read = ReadAny(folder.Write(file.name, file.bytes.left(cut)));
            // Taken before the success check, so that the counter moves on for reads that succeed
            // too.
            const QStringList added = failures.New();
            if (read)
                continue;
            ++failed;
            EXPECT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
        }
        // A reader that accepted every cut would skip all the message checks above; this catches
        // it.
        EXPECT_GT(failed, 0);
    }
}

TEST(DataFileRobustness, DamagedBytesFailWithOneMessageOrStillRead)
{
    FileFolder folder;
    FailureCounter failures;
    std::mt19937 random(99);
    std::uniform_int_distribution<int> byteValue(0, 255);
    for (const ValidFile& file : ValidFiles()) {
        SCOPED_TRACE(file.name);
        std::uniform_int_distribution<qsizetype> anywhere(0, file.bytes.size() - 1);
        int refused = 0;
        for (int i = 0; i < 60; ++i) {
            QByteArray bytes = file.bytes;
            // One to four bytes change, in turn: i = 3 changes four, i = 4 one again. A position
            // can be drawn twice and a new byte can equal the old one, so some copies may be
            // hardly damaged or not at all.
            for (int k = 0; k < 1 + i % 4; ++k)
                bytes[anywhere(random)] = static_cast<char>(byteValue(random));
            const bool read = ReadAny(folder.Write(file.name, bytes));
            const QStringList added = failures.New();
            if (read) {
                EXPECT_TRUE(added.isEmpty()) << added.join(u'\n').toStdString();
            } else {
                ++refused;
                EXPECT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
            }
        }
        EXPECT_GT(refused, 0) << "no damaged file was refused";
    }
}

TEST(DataFileRobustness, JunkOfAnyKindFailsWithOneMessage)
{
    FileFolder folder;
    FailureCounter failures;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byteValue(0, 255);
    const char* suffixes[] = {".ncf", ".lcf", ".txt", ".bin", ".ucfd", ".ucfh", ".ucf", ".lrv"};
    for (const char* suffix : suffixes) {
        SCOPED_TRACE(suffix);
        // 3256 and 6464 are the exact lengths of a UcfImage without and with its Wave values, so
        // for ".ucf" the length alone cannot give the junk away.
        for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(9), qsizetype(100),
                                     qsizetype(3256), qsizetype(6464), qsizetype(70000)}) {
            SCOPED_TRACE(size);
            QByteArray junk(size, '\0');
            for (char& byte : junk)
                byte = static_cast<char>(byteValue(random));
            for (const QByteArray& bytes : {junk, QByteArray(size, '\n'), QByteArray(size, '#')}) {
                EXPECT_FALSE(ReadAny(folder.Write(QStringLiteral("junk") + suffix, bytes)));
                const QStringList added = failures.New();
                EXPECT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
            }
        }
    }
}

TEST(DataFileRobustness, FoldersDevicesAndOversizedFilesAreRefused)
{
    FileFolder folder;
    QFile big(folder.Path("big.ucfd"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused.
    ASSERT_TRUE(big.resize(DataFileUtil::MaxDataFileSize + 1));  // sparse
    big.close();
    QDir().mkpath(folder.Path("folder.lrv"));
    // The device would deliver zeros without end, so it must be refused before its content is
    // read.
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {folder.Path("big.ucfd"), "File at %1 is too large"},
        {folder.Path("folder.lrv"), "Failed to open file at %1"},
        {QStringLiteral("/dev/zero.txt"), "Failed to open file at %1"},
        {QStringLiteral("/dev/zero"), "Failed to open file at %1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A new capture for each case keeps the messages of the other cases out of the comparison.
        LogCapture capture;
        EXPECT_FALSE(ReadAny(c.path));
        EXPECT_EQ(Failures(capture),
                  QStringList{"ErrorLog: DataFileUtil::ParseFromFile: "
                              + QString::fromLatin1(c.message).arg(c.path)});
    }
}


// A FIFO swapped in for the file between its test and its open (another user's doing in a shared
// folder) never holds the reader: each read ends, read or refused.
TEST(DataFileRobustness, AFileSwappedForAFifoNeverHoldsTheReader)
{
    FileFolder folder;
    for (const ValidFile& file : ValidFiles()) {
        SCOPED_TRACE(file.name);
        const QByteArray path = QFile::encodeName(folder.Write(file.name, file.bytes));
        const QByteArray other = path + ".other";
        // The FIFO lies in the same folder, because a rename cannot cross file systems.
        ASSERT_EQ(::mkfifo(other.constData(), 0600), 0);
        std::atomic<bool> stop = false;
        std::atomic<int> reads = 0;
        std::thread swapper([&] {
            // The exchange is atomic: the path always exists and is either the file or the FIFO.
            while (!stop)
                ::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
        });
        std::thread reader([&] {
            for (int i = 0; i < 300 && !stop; ++i) {
                ReadAny(QFile::decodeName(path));
                // Counted only once the read has returned, which makes the count the sign of
                // progress for the loop below.
                ++reads;
            }
        });
        // A read that waits on the FIFO is freed by a writer, and counted.
        bool held = false;
        // Each round waits up to five seconds for the count to move. If it stays at 41, the next
        // round finds now equal to seen and reports a held reader. The start value -1 keeps the
        // first round from looking like a stall.
        for (int seen = -1; reads < 300;) {
            const int now = reads;
            if (now == seen) {
                held = true;
                break;
            }
            seen = now;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (reads == now && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
        stop = true;
        // The swapper ends first so that the names stand still while the FIFO is opened.
        swapper.join();
        for (const QByteArray& name : {path, other}) {
            // Either name may be the FIFO now, so both are tried. Opening it for writing releases
            // a reader blocked in its open, and closing it ends a blocked read. Without a reader
            // the non-blocking open fails, hence the check. Only then can the reader be joined
            // without hanging.
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        reader.join();
        EXPECT_FALSE(held) << "a read waited on the FIFO after " << reads << " reads";
        ::unlink(path.constData());
        ::unlink(other.constData());
    }
}

} // namespace
