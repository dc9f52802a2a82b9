// The text-table generator: what it makes of a good table, and how it refuses a faulty one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The column order that the rows below follow: key, English, Japanese, Chinese.
const char* const kHeader = "key\ten_US\tja_JP\tzh_CN\n";

// The exit code is -1 when the generator could not be started or did not exit normally; the output
// holds stdout and stderr together.
struct GenRun {
    int exitCode;
    std::string output;
};

// Runs the generator as a child process in a directory of the test's own, then reads back the
// files it wrote.
class TextGen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests running at the same time do not share
        // files.
        dir_ = fs::path(::testing::TempDir()) /
               ("textgen_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    GenRun Generate(const std::string& table)
    {
        const fs::path tablePath = dir_ / "texts.tsv";
        // The temporary stream closes at the end of this statement, so the table is on disk before
        // the generator opens it. Binary mode keeps the line ends and the invalid bytes as given.
        std::ofstream(tablePath, std::ios::binary) << table;
        return RunOn(tablePath);
    }
    GenRun RunOn(const fs::path& tablePath)
    {
        // popen passes on stdout alone, so stderr is joined to it to catch the error messages.
        const std::string command = std::string("'") + LUMIVO_TEXTGEN + "' '" + tablePath.string() + "' '" +
                                    (dir_ / "out").string() + "' 2>&1";
        GenRun run{-1, {}};
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        char buffer[512];
        // Reads to the end before pclose, so the child can finish writing. A line longer than 511
        // characters arrives in pieces that are joined here.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            run.output += buffer;
        const int status = pclose(pipe);
        // A generator killed by a signal gives -1, which matches neither the 0 nor the 1 that the
        // tests expect.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    std::string Output(const std::string& relative) const
    {
        // A file that is missing gives an empty string, so the searches in it fail with a plain
        // test failure.
        std::ifstream in(dir_ / "out" / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The fixture does not create this directory, so its presence means that the generator did.
    bool AnyOutput() const { return fs::exists(dir_ / "out"); }

    fs::path dir_;
};

} // namespace

TEST_F(TextGen, GoodTableGivesTranslationsGlobalsAndTestTable)
{
    const GenRun run = Generate(std::string("# comment\n\n") + kHeader +
                             "FIRST_KEY\tA <b> & \"c\"\\nnext\tja\\s\t=\r\n"
                             "SECOND_2\t%1 of %2\\u00A0\t%2 / %1\tz\\t\\\\%1%2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::string ja = Output("lang/App_ja_JP.ts");
    EXPECT_NE(ja.find("language=\"ja_JP\""), std::string::npos);
    EXPECT_NE(ja.find("<name>QObject</name>"), std::string::npos);
    // The escape \s became a blank at the end, where a raw blank would be refused.
    EXPECT_NE(ja.find("<source>FIRST_KEY</source>\n        <translation>ja </translation>"), std::string::npos) << ja;
    const std::string en = Output("lang/App_en_US.ts");
    EXPECT_NE(en.find("<translation>A &lt;b&gt; &amp; &quot;c&quot;\nnext</translation>"), std::string::npos) << en;
    EXPECT_NE(en.find("<translation>%1 of %2\xC2\xA0</translation>"), std::string::npos) << en;
    // "=" takes the English text.
    const std::string zh = Output("lang/App_zh_CN.ts");
    EXPECT_NE(zh.find("<translation>A &lt;b&gt; &amp; &quot;c&quot;\nnext</translation>"), std::string::npos) << zh;
    EXPECT_NE(zh.find("<translation>z\t\\%1%2</translation>"), std::string::npos) << zh;

    const std::string header = Output("common/UiTexts.h");
    EXPECT_NE(header.find("extern QString FIRST_KEY;"), std::string::npos);
    EXPECT_NE(header.find("extern QString SECOND_2;"), std::string::npos);
    const std::string source = Output("common/UiTexts.cpp");
    EXPECT_NE(source.find("{\"FIRST_KEY\", &FIRST_KEY},\n    {\"SECOND_2\", &SECOND_2},"), std::string::npos) << source;
    const std::string rows = Output("common/UiTextTable.inc");
    // Here the line break is escaped again, as the text becomes a C++ literal. The flags are false
    // for Japanese, which has its own text, and true for Chinese, which was given as "=".
    EXPECT_NE(rows.find("{\"FIRST_KEY\", \"A <b> & \\\"c\\\"\\nnext\", \"ja \", \"A <b> & \\\"c\\\"\\nnext\", false, true},"),
              std::string::npos)
        << rows;
}

TEST_F(TextGen, FaultyTablesAreRefusedWithTheirLineAndNothingIsWritten)
{
    const struct {
        const char* name;
        std::string table;
        const char* message;
    } cases[] = {
        {"no header", "A_KEY\ta\tb\tc\n", ":1: the first row must be the header"},
        {"empty table", "# only a comment\n", "the table has no header row"},
        {"no keys", kHeader, "the table has no keys"},
        {"three columns", std::string(kHeader) + "A_KEY\ta\tb\n", ":2: expected 4 tab-separated columns, found 3"},
        {"five columns", std::string(kHeader) + "A_KEY\ta\tb\tc\td\n", ":2: expected 4 tab-separated columns, found 5"},
        {"lower-case key", std::string(kHeader) + "a_key\ta\tb\tc\n", ":2: key \"a_key\" is not made of capitals"},
        {"key with digit first", std::string(kHeader) + "1KEY\ta\tb\tc\n", ":2: key \"1KEY\""},
        {"duplicate key", std::string(kHeader) + "A_KEY\ta\tb\tc\nA_KEY\td\te\tf\n",
         ":3: key A_KEY already defined on line 2"},
        {"empty English", std::string(kHeader) + "A_KEY\t\tb\tc\n", ":2: A_KEY (en_US): the text is empty"},
        {"English as =", std::string(kHeader) + "A_KEY\t=\tb\tc\n", ":2: A_KEY (en_US): the text is empty"},
        {"empty Chinese", std::string(kHeader) + "A_KEY\ta\tb\t\n", ":2: A_KEY (zh_CN): the text is empty"},
        {"unknown escape", std::string(kHeader) + "A_KEY\ta\\q\tb\tc\n", ":2: A_KEY (en_US): unknown escape \\q"},
        {"lone backslash", std::string(kHeader) + "A_KEY\ta\tb\\\tc\n", ":2: A_KEY (ja_JP): a text ends in a lone backslash"},
        {"short \\u", std::string(kHeader) + "A_KEY\ta\\u00A\tb\tc\n", ":2: A_KEY (en_US): \\u needs four"},
        {"\\u of a control", std::string(kHeader) + "A_KEY\ta\\u0007\tb\tc\n", ":2: A_KEY (en_US): \\u needs four"},
        {"raw trailing blank", std::string(kHeader) + "A_KEY\ta \tb\tc\n", ":2: A_KEY (en_US): blank at the start or end"},
        {"raw leading blank", std::string(kHeader) + "A_KEY\ta\t b\tc\n", ":2: A_KEY (ja_JP): blank at the start or end"},
        {"raw no-break space", std::string(kHeader) + "A_KEY\ta\xC2\xA0x\tb\tc\n", ":2: A_KEY (en_US): raw no-break space"},
        {"missing placeholder", std::string(kHeader) + "A_KEY\t%1 of %2\t%1\tc %1 %2\n",
         ":2: A_KEY (ja_JP): placeholders differ from the English text"},
        {"extra placeholder", std::string(kHeader) + "A_KEY\tTime:%1[ms]:%02\t%1 %2\t%1 %2 %3\n",
         ":2: A_KEY (zh_CN): placeholders differ"},
        {"printf count", std::string(kHeader) + "A_KEY\t%ld and %ld\t%ld\t%ld %ld\n", ":2: A_KEY (ja_JP): placeholders differ"},
        {"invalid UTF-8", std::string(kHeader) + "A_KEY\ta\xFF\tb\tc\n", ":2: not valid UTF-8"},
        {"overlong UTF-8", std::string(kHeader) + "A_KEY\ta\xC0\xAF\tb\tc\n", ":2: not valid UTF-8"},
        {"cut UTF-8", std::string(kHeader) + "A_KEY\ta\tb\tc\xE6\x97\n", ":2: not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case may have left, so the check for output below speaks for this
        // case alone.
        fs::remove_all(dir_ / "out");
        const GenRun run = Generate(c.table);
        // Exactly 1: a crash gives -1, and a program the shell cannot find gives 127.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(AnyOutput());
    }
}

TEST_F(TextGen, MissingTableIsReported)
{
    // Calls RunOn directly, since Generate would create the table; the fresh directory holds no
    // such file.
    const GenRun run = RunOn(dir_ / "absent.tsv");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("absent.tsv: cannot open the text table"), std::string::npos) << run.output;
    EXPECT_FALSE(AnyOutput());
}
