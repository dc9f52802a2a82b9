#pragma once

// The folders of one run of the whole program inside a test binary: a fresh folder for the
// simulator's device tree, the temporary folder (TMPDIR) and the per-user folder, emptied as on a
// first start. The per-user folder is fixed before main (XDG_DATA_HOME of the binary).

#include "common/CommonUtil.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

struct ProgramRunFolders {
    // `binary`: the test binary's name, its folder under testhome/.
    explicit ProgramRunFolders(const QString& binary, bool withDebugFolder = false)
        : home(QStringLiteral(LUMIVO_BINARY_DIR "/testhome/") + binary + QStringLiteral("/run-XXXXXX"))
    {
        if (!home.isValid()) {
            error = QStringLiteral("no run folder under testhome/") + binary;
            return;
        }
        root = home.path() + QStringLiteral("/root");
        // Kept between runs, as /tmp is: the single-instance segment's key file stays, so a
        // segment left by a killed run is found and cleared (a new key file could reuse its key).
        const QString tmp = QStringLiteral(LUMIVO_BINARY_DIR "/testhome/") + binary + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        qputenv("TMPDIR", QFile::encodeName(tmp));
        perUser = CommonUtil::GetAppDataPath();
        if (!perUser.startsWith(QStringLiteral(LUMIVO_BINARY_DIR "/"))) {
            error = QStringLiteral("per-user folder outside the build tree: ") + perUser;
            return;
        }
        QDir(perUser).removeRecursively();
        QDir().mkpath(withDebugFolder ? perUser + QStringLiteral("debug") : perUser);
    }

    bool Ok() const { return error.isEmpty(); }

    QTemporaryDir home;
    QString root;    // the simulator's device tree
    QString perUser; // ends with a separator
    QString error;
};
