// Build-time maker of the user manual's PDF files.
//
//   lumivo_manualpdf --lang eng|jpn|chi --fonts <folder> --fallback <font> <manual.md> <output.pdf>
//
// Reads one Markdown file (its pictures relative to its folder), sets it in the language's face
// of the CJK font found in <folder> (regular and bold collections), the few characters that face
// lacks (ȳ) in the face of <font> (the program's own SE_FONT_E), and writes an A4 PDF: a first
// page with the title (the first level-1 heading) and the contents (the level-2 and level-3
// headings with their pages), then the text, each level-2 section on a new page, every page
// numbered "n / N". A character in neither face is a fault: no face of the build machine's own
// stands in. The fonts are embedded by the PDF writer, so any viewer shows the text. The
// file is written to "<output>.tmp" and renamed over <output> when whole; a fault (a missing
// picture or font, a file that cannot be read or written) is reported on standard error, with
// exit code 1, and leaves any earlier <output> as it was. With SOURCE_DATE_EPOCH set, the file's
// creation date is that time instead of the present, so the same sources give the same bytes.

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Language {
    const char* code;
    const char* family;      // face of the CJK collections for the text
    const char* monoFamily;  // face for code and commands
    const char* contents;    // title of the contents
};

const Language kLanguages[] = {
    {"eng", "Noto Sans CJK JP", "Noto Sans Mono CJK JP", "Contents"},
    {"jpn", "Noto Sans CJK JP", "Noto Sans Mono CJK JP", "目次"},
    {"chi", "Noto Sans CJK SC", "Noto Sans Mono CJK SC", "目录"},
};

// The face of the characters the CJK faces lack, loaded from the --fallback file.
QString fallbackFamily;

// The language's face (or its monospaced one), then the fallback face.
QStringList Families(const char* family)
{
    return {QString::fromUtf8(family), fallbackFamily};
}

constexpr qreal kBodyPoints = 10.0;
// Without shaping where a script does not need it: in Latin text the CJK faces substitute digits
// and ligatures ("fi") by glyphs that no character maps to, and the PDF's text would lose them.
constexpr QFont::StyleStrategy kTextStrategy = QFont::PreferNoShaping;
constexpr qreal kMarginMm = 18.0;
constexpr int kResolution = 300;       // dots per inch of the layout
constexpr qreal kPictureDpi = 150.0;   // pictures are kept at most at this density on paper

int Fail(const QString& what)
{
    std::fprintf(stderr, "lumivo_manualpdf: %s\n", qPrintable(what));
    return 1;
}

// Removes the unfinished output unless it was renamed into place.
struct TemporaryFile {
    QString path;
    bool committed = false;
    ~TemporaryFile()
    {
        if (!committed)
            QFile::remove(path);
    }
};

struct Heading {
    int level;
    QString text;
    int page; // 0-based page of the text part
};

bool IsWide(QChar c)
{
    return c.unicode() >= 0x2E80; // CJK characters and punctuation, full-width forms
}

// A line break inside a paragraph reads as a blank, which Japanese and Chinese text does not have
// between its characters: such lines are joined.
QString JoinWideLines(const QString& markdown)
{
    QStringList lines = markdown.split(u'\n');
    QStringList joined;
    for (const QString& line : lines) {
        const QString next = line.trimmed();
        if (!joined.isEmpty() && !joined.last().isEmpty() && !next.isEmpty() && IsWide(joined.last().back())
            && IsWide(next.front())) {
            joined.last() += next;
            continue;
        }
        joined << line;
    }
    return joined.join(u'\n');
}

// The PDF writer names, for each glyph, the lowest character that the font maps to it. The CJK
// faces map several characters to one glyph: radicals (U+2F6C) and their ideographs (目), or two
// forms of one ideograph (戶 U+6236 and 户 U+6237 in the simplified Chinese face), so copied or
// searched text would read the wrong character. For each character of `text` whose glyph is named
// by a lower character, that lower one is returned, mapped to the character of the text.
QHash<uint, uint> Renames(const QString& text, const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    QString all;
    for (uint code = 1; code <= 0xFFFF; ++code)
        all += QChar(char16_t(QChar::isSurrogate(code) ? 0x20 : code));
    const QList<quint32> glyphs = raw.glyphIndexesForString(all);
    QHash<quint32, uint> lowest;
    for (qsizetype i = 0; i < glyphs.size() && i < all.size(); ++i) {
        if (glyphs[i] != 0 && !lowest.contains(glyphs[i]))
            lowest.insert(glyphs[i], uint(i + 1));
    }
    QHash<uint, uint> renames;
    for (const QChar c : text) {
        const uint code = c.unicode();
        if (code < 0x80 || c.isSurrogate())
            continue;
        const quint32 glyph = glyphs.value(code - 1);
        const uint named = lowest.value(glyph, code);
        if (glyph != 0 && named != code)
            renames.insert(named, code);
    }
    return renames;
}

// Renames the 4-digit destinations of the PDF's ToUnicode maps in place (same length, so every
// offset of the file stays right).
// The creation date the build asks for: SOURCE_DATE_EPOCH when set, else none (the present).
// False for a value that is not a count of seconds.
bool SourceDate(std::optional<QDateTime>& date)
{
    date.reset();
    if (!qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH"))
        return true;
    const QByteArray text = qgetenv("SOURCE_DATE_EPOCH");
    bool ok = false;
    const qlonglong seconds = text.toLongLong(&ok);
    if (!ok || seconds < 0 || text.trimmed() != text)
        return false;
    date = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return true;
}

// The writer dates the file with the present time, in UTC ("D:yyyyMMddHHmmssZ"; the tool runs in
// UTC): the same number of digits stand for the given time, so no offset in the file moves.
bool SetCreationDate(QByteArray& pdf, const QDateTime& date)
{
    static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:([0-9]{14})Z\\)"));
    const QRegularExpressionMatch match = stamp.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return false;
    const QByteArray digits = date.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (digits.size() != 14)
        return false;
    pdf.replace(match.capturedStart(1), 14, digits);
    return true;
}

void RenameInToUnicodeMaps(QByteArray& pdf, const QHash<uint, uint>& renames)
{
    // The destination <XXXX> whose '<' is at `at`.
    const auto renameAt = [&](qsizetype at) {
        if (at < 0 || at + 5 >= pdf.size() || pdf[at] != '<' || pdf[at + 5] != '>')
            return;
        bool ok = false;
        const uint code = pdf.mid(at + 1, 4).toUInt(&ok, 16);
        if (ok && renames.contains(code))
            pdf.replace(at + 1, 4, QByteArray::number(renames.value(code), 16).toUpper().rightJustified(4, '0'));
    };
    qsizetype from = 0;
    while ((from = pdf.indexOf("begincmap", from)) >= 0) {
        const qsizetype end = pdf.indexOf("endcmap", from);
        if (end < 0)
            break;
        for (qsizetype line = from; line < end;) {
            qsizetype next = pdf.indexOf('\n', line);
            if (next < 0 || next > end)
                next = end;
            const QByteArray text = pdf.mid(line, next - line).trimmed();
            const qsizetype bracket = pdf.indexOf('[', line);
            if (text.startsWith('<') && bracket >= 0 && bracket < next) {
                // <first> <last> [<to> <to> ...]
                for (qsizetype at = pdf.indexOf('<', bracket); at >= 0 && at < next; at = pdf.indexOf('<', at + 1))
                    renameAt(at);
            } else if (text.startsWith('<') && text.count('<') == 2) {
                // <from> <to>
                renameAt(pdf.lastIndexOf('<', next));
            } else if (text.startsWith('<') && text.count('<') == 3) {
                // <first> <last> <to>: only a range of one glyph
                const QList<QByteArray> parts = text.split(' ');
                if (parts.size() == 3 && parts[0] == parts[1])
                    renameAt(pdf.lastIndexOf('<', next));
            }
            line = next + 1;
        }
        from = end;
    }
}

// The characters of `text` (as "U+XXXX") that neither the language's faces nor the fallback face
// has: Qt would take them from whatever fonts the build machine has.
QString Uncovered(const QString& text, const Language& language)
{
    const QRawFont faces[] = {QRawFont::fromFont(QFont(QString::fromUtf8(language.family))),
                              QRawFont::fromFont(QFont(QString::fromUtf8(language.monoFamily))),
                              QRawFont::fromFont(QFont(fallbackFamily))};
    QStringList missing;
    for (const uint code : text.toUcs4()) {
        if (code < 0x20)
            continue;
        bool covered = false;
        for (const QRawFont& face : faces)
            covered = covered || face.supportsCharacter(code);
        if (covered)
            continue;
        const QString name = QStringLiteral("U+") + QString::number(code, 16).toUpper().rightJustified(4, u'0');
        if (!missing.contains(name))
            missing << name;
    }
    return missing.join(QStringLiteral(", "));
}

// Every character in the language's faces: Markdown code spans in the monospaced one.
void SetFaces(QTextDocument& doc, const Language& language)
{
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().isImageFormat())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const bool mono = format.fontFixedPitch() || format.fontFamilies().toStringList().contains(fixed);
            QTextCharFormat faces;
            faces.setFontFamilies(Families(mono ? language.monoFamily : language.family));
            faces.setFontStyleStrategy(kTextStrategy);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(faces);
        }
    }
}

// Loads each picture, kept at most at kPictureDpi for its width on the page, and sizes it to fit
// the text width. Returns the pictures that could not be read.
QStringList PlacePictures(QTextDocument& doc, const QDir& base, qreal textWidthPx)
{
    QStringList missing;
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString name = format.name();
            QImage image(base.filePath(QUrl(name).path()));
            if (image.isNull()) {
                missing << name;
                continue;
            }
            // Layout pixels are 1/96 inch; a picture is shown at its own size up to the text width.
            const qreal width = std::min<qreal>(image.width(), textWidthPx);
            const qreal height = width * image.height() / image.width();
            const int keptWidth = int(width / 96.0 * kPictureDpi);
            if (image.width() > keptWidth)
                image = image.scaledToWidth(keptWidth, Qt::SmoothTransformation);
            doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
            format.setWidth(width);
            format.setHeight(height);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
            QTextBlockFormat centred = block.blockFormat();
            centred.setAlignment(Qt::AlignHCenter);
            cursor.setBlockFormat(centred);
        }
    }
    return missing;
}

// The first level-1 heading is the title: taken out of the text and returned.
QString TakeTitle(QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1)
            continue;
        const QString title = block.text();
        QTextCursor cursor(block);
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
        if (block == doc.begin())
            cursor.deleteChar(); // the empty first block left behind
        return title;
    }
    return {};
}

// Level-2 sections start on a new page; headings are spaced from the text.
void FormatHeadings(QTextDocument& doc)
{
    bool first = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 2)
            continue;
        QTextBlockFormat format = block.blockFormat();
        if (level == 2 && !first)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        format.setTopMargin(level == 2 ? 6 : 10);
        format.setBottomMargin(4);
        QTextCursor(block).setBlockFormat(format);
        if (level == 2)
            first = false;
    }
}

// A heading left at the foot of a page, its text on the next, starts that page instead. A block
// broken by the page keeps its top on the page before; its first line tells where it is read.
void KeepHeadingsWithText(QTextDocument& doc, qreal pageHeight)
{
    const QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const auto firstLinePage = [&](const QTextBlock& block) {
        qreal top = layout->blockBoundingRect(block).top();
        if (block.layout() && block.layout()->lineCount() > 0)
            top += block.layout()->lineAt(0).y();
        return int(top / pageHeight);
    };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (block.blockFormat().headingLevel() < 2 || !next.isValid() || firstLinePage(next) == firstLinePage(block))
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(block).setBlockFormat(format);
    }
}

std::vector<Heading> Headings(const QTextDocument& doc, qreal pageHeight)
{
    std::vector<Heading> headings;
    const QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level != 2 && level != 3)
            continue;
        const qreal top = layout->blockBoundingRect(block).top();
        headings.push_back({level, block.text(), int(top / pageHeight)});
    }
    return headings;
}

QString ContentsHtml(const QString& title, const Language& language, const std::vector<Heading>& headings, int firstPage)
{
    QString html = QStringLiteral("<h1 style=\"font-size:22pt\">%1</h1><h2>%2</h2><table width=\"100%\" cellpadding=\"2\">")
                       .arg(title.toHtmlEscaped(), QString::fromUtf8(language.contents).toHtmlEscaped());
    for (const Heading& h : headings) {
        const QString text = h.text.toHtmlEscaped();
        html += QStringLiteral("<tr><td style=\"padding-left:%1px\">%2</td><td align=\"right\">%3</td></tr>")
                    .arg(h.level == 2 ? 0 : 24)
                    .arg(h.level == 2 ? QStringLiteral("<b>%1</b>").arg(text) : text)
                    .arg(firstPage + h.page + 1);
    }
    return html + QStringLiteral("</table>");
}

void SetUp(QTextDocument& doc, QPdfWriter& writer, const Language& language, const QSizeF& page)
{
    doc.documentLayout()->setPaintDevice(&writer);
    QFont font;
    font.setFamilies(Families(language.family));
    font.setPointSizeF(kBodyPoints);
    font.setStyleStrategy(kTextStrategy);
    doc.setDefaultFont(font);
    doc.setPageSize(page);
    doc.setDocumentMargin(0);
}

void DrawPages(QPainter& painter, QPdfWriter& writer, QTextDocument& doc, const QSizeF& page, int& pageNo,
               int pageTotal, const QFont& footerFont, qreal footerTop)
{
    const int count = doc.pageCount();
    for (int p = 0; p < count; ++p) {
        if (pageNo > 0)
            writer.newPage();
        painter.save();
        // A few dots short: the first picture of the next page begins right at the page's end.
        const QRectF clip(0, p * page.height(), page.width(), page.height() - 3);
        painter.translate(0, -clip.top());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        ++pageNo;
        painter.setFont(footerFont);
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(0, footerTop, page.width(), page.height() - footerTop + page.height()),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("%1 / %2").arg(pageNo).arg(pageTotal));
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no display is needed, nor used
    qputenv("TZ", "UTC");                     // the file's date without a local offset
    // The PDF writer keeps the embedded fonts in a hash table and writes them in its order: with
    // Qt's per-process random seed, two runs name and place them differently.
    QHashSeed::setDeterministicGlobalSeed();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const Language* language = nullptr;
    QString fontDir, fallbackFile, input, output;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lang") && i + 1 < args.size()) {
            const QString code = args[++i];
            for (const Language& l : kLanguages) {
                if (code == QLatin1String(l.code))
                    language = &l;
            }
            if (!language)
                return Fail(QStringLiteral("unknown language \"%1\" (eng, jpn or chi)").arg(code));
        } else if (args[i] == QLatin1String("--fonts") && i + 1 < args.size()) {
            fontDir = args[++i];
        } else if (args[i] == QLatin1String("--fallback") && i + 1 < args.size()) {
            fallbackFile = args[++i];
        } else if (input.isEmpty()) {
            input = args[i];
        } else if (output.isEmpty()) {
            output = args[i];
        } else {
            return Fail(QStringLiteral("unexpected argument \"%1\"").arg(args[i]));
        }
    }
    if (!language || fontDir.isEmpty() || fallbackFile.isEmpty() || input.isEmpty() || output.isEmpty())
        return Fail(QStringLiteral("usage: lumivo_manualpdf --lang eng|jpn|chi --fonts <folder> --fallback <font> <manual.md> <output.pdf>"));

    for (const char* file : {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}) {
        const QString path = QDir(fontDir).filePath(QString::fromLatin1(file));
        if (QFontDatabase::addApplicationFont(path) < 0)
            return Fail(QStringLiteral("cannot load the font \"%1\"").arg(path));
    }
    for (const char* family : {language->family, language->monoFamily}) {
        if (QFontInfo(QFont(QString::fromUtf8(family))).family() != QString::fromUtf8(family))
            return Fail(QStringLiteral("the font family \"%1\" is not in %2").arg(QString::fromUtf8(family), fontDir));
    }
    const int fallbackId = QFontDatabase::addApplicationFont(fallbackFile);
    if (fallbackId < 0 || QFontDatabase::applicationFontFamilies(fallbackId).isEmpty())
        return Fail(QStringLiteral("cannot load the font \"%1\"").arg(fallbackFile));
    fallbackFamily = QFontDatabase::applicationFontFamilies(fallbackId).constFirst();

    std::optional<QDateTime> created;
    if (!SourceDate(created))
        return Fail(QStringLiteral("SOURCE_DATE_EPOCH \"%1\" is not a number of seconds").arg(qEnvironmentVariable("SOURCE_DATE_EPOCH")));

    QFile source(input);
    if (!source.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read \"%1\": %2").arg(input, source.errorString()));
    const QString markdown = QString::fromUtf8(source.readAll());
    const QString uncovered = Uncovered(markdown + QString::fromUtf8(language->contents), *language);
    if (!uncovered.isEmpty())
        return Fail(QStringLiteral("\"%1\" has characters in neither %2 nor %3: %4")
                        .arg(input, QString::fromUtf8(language->family), fallbackFamily, uncovered));

    const QString temporary = output + QStringLiteral(".tmp");
    QDir().mkpath(QFileInfo(output).absolutePath());
    QByteArray pdf;
    QString title;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        writer.setCreator(QStringLiteral("Lumivo"));
        const QRectF area = writer.pageLayout().paintRectPixels(kResolution);
        const qreal footer = kResolution * 0.35; // the page number's band, in dots
        const QSizeF page(area.width(), area.height() - footer);

        QTextDocument text;
        SetUp(text, writer, *language, page);
        text.setMarkdown(JoinWideLines(markdown), QTextDocument::MarkdownDialectGitHub);
        title = TakeTitle(text);
        if (title.isEmpty())
            return Fail(QStringLiteral("\"%1\" has no level-1 heading for the title").arg(input));
        SetFaces(text, *language);
        const QStringList missing = PlacePictures(text, QFileInfo(input).absoluteDir(), area.width() * 96.0 / kResolution);
        if (!missing.isEmpty())
            return Fail(QStringLiteral("pictures not found beside \"%1\": %2").arg(input, missing.join(QStringLiteral(", "))));
        FormatHeadings(text);
        KeepHeadingsWithText(text, page.height());
        const std::vector<Heading> headings = Headings(text, page.height());
        if (headings.empty())
            return Fail(QStringLiteral("\"%1\" has no level-2 headings").arg(input));

        // The contents' length does not depend on the page numbers it shows.
        QTextDocument contents;
        SetUp(contents, writer, *language, page);
        contents.setHtml(ContentsHtml(title, *language, headings, 0));
        const int contentsPages = contents.pageCount();
        contents.setHtml(ContentsHtml(title, *language, headings, contentsPages));
        SetFaces(contents, *language);
        writer.setTitle(title);

        QPainter painter;
        if (!painter.begin(&writer))
            return Fail(QStringLiteral("cannot start the PDF \"%1\"").arg(temporary));
        QFont footerFont;
        footerFont.setFamilies(Families(language->family));
        footerFont.setPointSizeF(8.5);
        footerFont.setStyleStrategy(kTextStrategy);
        const int total = contentsPages + text.pageCount();
        int pageNo = 0;
        DrawPages(painter, writer, contents, page, pageNo, total, footerFont, page.height() + footer * 0.3);
        DrawPages(painter, writer, text, page, pageNo, total, footerFont, page.height() + footer * 0.3);
        painter.end();
    }
    RenameInToUnicodeMaps(pdf, Renames(markdown + QString::fromUtf8(language->contents),
                                       QFont(QString::fromUtf8(language->family))));
    if (created && !SetCreationDate(pdf, *created))
        return Fail(QStringLiteral("the PDF writer left no creation date in \"%1\" to set").arg(temporary));
    QFile file(temporary);
    TemporaryFile keep{temporary};
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pdf) != pdf.size() || !file.flush())
        return Fail(QStringLiteral("cannot write \"%1\": %2").arg(temporary, file.errorString()));
    file.close();
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(output).constData()) != 0)
        return Fail(QStringLiteral("cannot rename \"%1\" to \"%2\"").arg(temporary, output));
    keep.committed = true;
    return 0;
}
