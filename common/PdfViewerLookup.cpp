/*
 * Decides whether a PDF handler is registered by scanning desktop files as text. Installed turns
 * the environment into a folder list, InstalledIn walks each folder's applications tree, and the
 * first matching line ends the search.
 */
#include "common/PdfViewerLookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

namespace PdfViewerLookup {

namespace {

const QLatin1StringView kPdfType("application/pdf");

// The types of a "MimeType=" line, or of a "type=entries" line of mimeinfo.cache.
bool LineNamesPdf(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.startsWith(QLatin1StringView("MimeType="))) {
        // Whole entries are compared, so "text/plain;application/pdf;" matches but a longer type
        // that merely begins with application/pdf does not.
        const QStringList types = text.mid(9).split(u';', Qt::SkipEmptyParts);
        return types.contains(kPdfType);
    }
    // A cache line must have something after the equals sign: "application/pdf=" is 16 characters
    // long and fails the test, one more character passes.
    return text.startsWith(kPdfType + u'=') && text.size() > kPdfType.size() + 1;
}

bool FileNamesPdf(const QString& path)
{
    QFile file(path);
    // An unreadable file counts as naming no PDF type, so the scan goes on to the next one.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        if (LineNamesPdf(file.readLine()))
            return true;
    }
    return false;
}

} // namespace

bool InstalledIn(const QStringList& dataFolders)
{
    for (const QString& folder : dataFolders) {
        const QString applications = folder + QStringLiteral("/applications");
        if (!QDir(applications).exists())
            continue;
        QDirIterator entries(applications, {QStringLiteral("*.desktop"), QStringLiteral("mimeinfo.cache")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            if (FileNamesPdf(entries.next()))
                return true;
        }
    }
    return false;
}

bool Installed()
{
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    folders << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // An empty variable reads the same as an unset one here, so both get the defaults.
    folders << (dirs.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}
                               : dirs.split(u':', Qt::SkipEmptyParts));
    return InstalledIn(folders);
}

} // namespace PdfViewerLookup
