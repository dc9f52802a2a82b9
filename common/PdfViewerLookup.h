#pragma once

#include <QString>

namespace PdfViewerLookup {

// Whether the desktop has a program registered for PDF files: a desktop entry listing
// "application/pdf" among its types under an "applications" folder of $XDG_DATA_HOME or
// $XDG_DATA_DIRS (their defaults when unset). Read from the files on each call.
bool Installed();

// The same lookup over the given data folders (each holding an "applications" folder).
bool InstalledIn(const QStringList& dataFolders);

} // namespace PdfViewerLookup
