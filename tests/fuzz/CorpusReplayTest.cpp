// Every input of the fuzz corpora, seeds and inputs that once failed alike, fed to its target's
// entry function with the ordinary build.
#include "fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>

namespace {

// The readers expect an application object, as in the fuzz targets.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // All static: QCoreApplication keeps references to argc and argv, and the object has to
        // last through all tests, long after SetUp has returned.
        static int argc = 1;
        static char name[] = "fuzz_corpus_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
};
// Registers the environment during static initialisation, before the tests run; googletest takes
// ownership of the object.
const auto* const application = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

struct Target {
    // Serves both as the name of the corpus folder and as the suffix of the test's name, so it may
    // hold only letters, digits and underscores.
    const char* name;
    int (*entry)(const std::uint8_t*, std::size_t);
};

const Target Targets[] = {
    {"protocol_reply", FuzzEntry::ProtocolReply}, {"command_reply", FuzzEntry::CommandReply},
    {"settings_json", FuzzEntry::SettingsJson},   {"data_files", FuzzEntry::DataFiles},
    {"data_profile", FuzzEntry::DataProfile},
};

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryInputIsRead)
{
    const Target& target = GetParam();
    const QDir corpus(QStringLiteral(LUMIVO_SOURCE_DIR "/tests/fuzz/corpus/") + QLatin1StringView(target.name));
    // Sorted by name, so the inputs run in the same order each time.
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // A missing or empty folder fails the test; otherwise the loop would pass without reading
    // anything.
    ASSERT_FALSE(names.isEmpty()) << "no corpus in " << corpus.path().toStdString();
    for (const QString& name : names) {
        // Adds the input's file name to any failure reported within this round.
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(target.entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size())),
                  0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(Targets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
