// Build-time generator of the UI texts.
//
//   lumivo_textgen <texts.tsv> <output folder>
//
// Reads the text table (one row per key: key, English, Japanese, simplified Chinese) and writes
//   lang/App_en_US.ts, lang/App_ja_JP.ts, lang/App_zh_CN.ts   translation sources for lrelease
//   common/UiTexts.h, common/UiTexts.cpp                       one QString global per key
//   common/UiTextTable.inc                                     the decoded table, for the tests
// A table with a fault is reported as "<file>:<line>: <what>" and nothing is written.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLanguageCount = 3;
const char* const kLanguageNames[kLanguageCount] = {"en_US", "ja_JP", "zh_CN"};
const char* const kHeader = "key\ten_US\tja_JP\tzh_CN";

struct Row
{
    int line = 0;
    std::string key;
    std::string text[kLanguageCount];   // decoded
    bool sameAsEnglish[kLanguageCount] = {false, false, false};
};

struct Failure
{
    int line;
    std::string what;
};

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool IsValidKey(const std::string& key)
{
    if (key.empty() || key[0] < 'A' || key[0] > 'Z')
        return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Checks that the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        const unsigned int minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, unsigned int cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the escapes \n \t \\ \s \uXXXX. Raw blanks at either end are refused (they must be
// written as \s), and so are raw no-break spaces (\u00A0), which no one can see in the table.
std::optional<std::string> Decode(const std::string& field, std::string& error)
{
    if (!field.empty() && (field.front() == ' ' || field.back() == ' ')) {
        error = "blank at the start or end of a text; write it as \\s";
        return std::nullopt;
    }
    if (field.find("\xC2\xA0") != std::string::npos) {
        error = "raw no-break space in a text; write it as \\u00A0";
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            error = "control character in a text";
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 == field.size()) {
            error = "a text ends in a lone backslash";
            return std::nullopt;
        }
        switch (field[++i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        case '\\': out += '\\'; break;
        case 'u': {
            unsigned int cp = 0;
            std::size_t k = 0;
            for (; k < 4 && i + 1 < field.size() && std::isxdigit(static_cast<unsigned char>(field[i + 1])); ++k)
                cp = cp * 16 + static_cast<unsigned int>(std::stoi(std::string(1, field[++i]), nullptr, 16));
            if (k != 4 || cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF)) {
                error = "\\u needs four hexadecimal digits of a printable character";
                return std::nullopt;
            }
            AppendUtf8(out, cp);
            break;
        }
        default:
            error = std::string("unknown escape \\") + field[i];
            return std::nullopt;
        }
    }
    return out;
}

// The placeholders a text is filled with: Qt's %1 ... %99 (also %L1, and "%02" reads as 2), and the
// printf conversions %ld. Every language of a key must carry the same ones.
std::vector<std::string> Placeholders(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        std::size_t j = i + 1;
        if (text.compare(j, 2, "ld") == 0) {
            found.push_back("%ld");
            i = j + 1;
            continue;
        }
        if (j < text.size() && text[j] == 'L')
            ++j;
        std::size_t digits = 0;
        int number = 0;
        while (j < text.size() && digits < 2 && text[j] >= '0' && text[j] <= '9') {
            number = number * 10 + (text[j] - '0');
            ++j;
            ++digits;
        }
        if (digits > 0 && number > 0) {
            found.push_back("%" + std::to_string(number));
            i = j - 1;
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string CppLiteral(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '?': out += "\\?"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::vector<Row> ReadTable(std::istream& in, std::vector<Failure>& failures)
{
    std::vector<Row> rows;
    std::map<std::string, int> seen;
    bool headerSeen = false;
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) { failures.push_back({lineNo, what}); };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (!IsValidUtf8(line)) {
            fail("not valid UTF-8");
            continue;
        }
        if (!headerSeen) {
            headerSeen = true;
            if (line != kHeader)
                fail(std::string("the first row must be the header \"key<TAB>en_US<TAB>ja_JP<TAB>zh_CN\""));
            continue;
        }
        const auto fields = SplitTabs(line);
        if (fields.size() != 1 + kLanguageCount) {
            fail("expected 4 tab-separated columns, found " + std::to_string(fields.size()));
            continue;
        }
        Row row;
        row.line = lineNo;
        row.key = fields[0];
        if (!IsValidKey(row.key)) {
            fail("key \"" + row.key + "\" is not made of capitals, digits and underscores");
            continue;
        }
        if (const auto it = seen.find(row.key); it != seen.end()) {
            fail("key " + row.key + " already defined on line " + std::to_string(it->second));
            continue;
        }
        seen[row.key] = lineNo;
        bool ok = true;
        for (int lang = 0; lang < kLanguageCount && ok; ++lang) {
            const std::string& field = fields[1 + lang];
            if (lang > 0 && field == "=") {
                row.sameAsEnglish[lang] = true;
                row.text[lang] = row.text[0];
                continue;
            }
            std::string error;
            const auto text = Decode(field, error);
            if (!text) {
                fail(row.key + " (" + kLanguageNames[lang] + "): " + error);
                ok = false;
            } else if (text->empty() || (lang == 0 && field == "=")) {
                fail(row.key + " (" + kLanguageNames[lang] + "): the text is empty");
                ok = false;
            } else {
                row.text[lang] = *text;
            }
        }
        if (!ok)
            continue;
        const auto expected = Placeholders(row.text[0]);
        for (int lang = 1; lang < kLanguageCount; ++lang) {
            if (Placeholders(row.text[lang]) != expected) {
                fail(row.key + " (" + kLanguageNames[lang] + "): placeholders differ from the English text");
                ok = false;
            }
        }
        if (ok)
            rows.push_back(std::move(row));
    }
    if (!headerSeen)
        failures.push_back({lineNo, "the table has no header row"});
    else if (rows.empty() && failures.empty())
        failures.push_back({lineNo, "the table has no keys"});
    return rows;
}

std::string TsFile(const std::vector<Row>& rows, int lang)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
        << "<!-- Generated from texts.tsv by lumivo_textgen: do not edit. -->\n"
        << "<TS version=\"2.1\" language=\"" << kLanguageNames[lang] << "\" sourcelanguage=\"en_US\">\n"
        << "<context>\n    <name>QObject</name>\n";
    for (const Row& row : rows) {
        out << "    <message>\n        <source>" << row.key << "</source>\n        <translation>"
            << XmlEscaped(row.text[lang]) << "</translation>\n    </message>\n";
    }
    out << "</context>\n</TS>\n";
    return out.str();
}

std::string Header(const std::vector<Row>& rows)
{
    std::ostringstream out;
    out << "// Generated from resources/lang/texts.tsv by lumivo_textgen: do not edit.\n"
        << "// One UI text per translation key, filled by LoadLocalizationResource (common/LocalizationUtil.h).\n"
        << "#pragma once\n\n#include <QString>\n\n";
    for (const Row& row : rows)
        out << "extern QString " << row.key << ";\n";
    return out.str();
}

std::string Source(const std::vector<Row>& rows)
{
    std::ostringstream out;
    out << "// Generated from resources/lang/texts.tsv by lumivo_textgen: do not edit.\n"
        << "#include \"common/UiTexts.h\"\n#include \"common/LocalizationUtil.h\"\n\n";
    for (const Row& row : rows)
        out << "QString " << row.key << ";\n";
    out << "\nnamespace LocalizationUtil {\n\nnamespace {\nconst UiTextEntry kEntries[] = {\n";
    for (const Row& row : rows)
        out << "    {\"" << row.key << "\", &" << row.key << "},\n";
    out << "};\n}\n\nstd::span<const UiTextEntry> UiTextEntries()\n{\n    return kEntries;\n}\n\n"
        << "} // namespace LocalizationUtil\n";
    return out.str();
}

std::string TableInclude(const std::vector<Row>& rows)
{
    std::ostringstream out;
    out << "// Generated from resources/lang/texts.tsv by lumivo_textgen: do not edit.\n"
        << "// Rows {key, English, Japanese, Chinese, Japanese same as English, Chinese same as English}.\n";
    for (const Row& row : rows) {
        out << "{\"" << row.key << "\", " << CppLiteral(row.text[0]) << ", " << CppLiteral(row.text[1]) << ", "
            << CppLiteral(row.text[2]) << ", " << (row.sameAsEnglish[1] ? "true" : "false") << ", "
            << (row.sameAsEnglish[2] ? "true" : "false") << "},\n";
    }
    return out.str();
}

// Writes through a ".tmp" sibling so that an interrupted build never leaves half a file.
bool WriteFile(const std::filesystem::path& path, const std::string& content)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out) {
            std::cerr << "lumivo_textgen: cannot write " << tmp.string() << "\n";
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::cerr << "lumivo_textgen: cannot replace " << path.string() << ": " << ec.message() << "\n";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: lumivo_textgen <texts.tsv> <output folder>\n";
        return 2;
    }
    const std::filesystem::path tablePath = argv[1];
    const std::filesystem::path outDir = argv[2];
    std::ifstream in(tablePath, std::ios::binary);
    if (!in) {
        std::cerr << tablePath.string() << ": cannot open the text table\n";
        return 1;
    }
    std::vector<Failure> failures;
    const std::vector<Row> rows = ReadTable(in, failures);
    if (!failures.empty()) {
        for (const Failure& f : failures)
            std::cerr << tablePath.string() << ":" << f.line << ": " << f.what << "\n";
        return 1;
    }
    bool ok = true;
    for (int lang = 0; lang < kLanguageCount; ++lang)
        ok = WriteFile(outDir / "lang" / (std::string("App_") + kLanguageNames[lang] + ".ts"), TsFile(rows, lang)) && ok;
    ok = WriteFile(outDir / "common" / "UiTexts.h", Header(rows)) && ok;
    ok = WriteFile(outDir / "common" / "UiTexts.cpp", Source(rows)) && ok;
    ok = WriteFile(outDir / "common" / "UiTextTable.inc", TableInclude(rows)) && ok;
    return ok ? 0 : 1;
}
