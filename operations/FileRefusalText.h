#pragma once

// The details a refused data file shows: its name, the line at fault where one is known and the
// reason, in the language in force.

#include "config/DataFileUtilLayout.h"

#include <QString>

namespace Operations {

QString FileRefusalDetails(const QString& path, const DataFileUtil::ReadFailure& failure);

// The reason of a read failure in the language in force; one the table does not know stays as it is.
QString TranslatedReason(const QString& reason);

} // namespace Operations
