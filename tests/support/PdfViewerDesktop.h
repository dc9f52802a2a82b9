#pragma once

// The desktop's data folders for one test: XDG_DATA_HOME a folder of its own, holding a PDF
// viewer's desktop entry when asked, and XDG_DATA_DIRS an empty folder; both restored afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class PdfViewerDesktop {
public:
    explicit PdfViewerDesktop(bool withViewer)
        : home(qgetenv("XDG_DATA_HOME")), dirs(qgetenv("XDG_DATA_DIRS"))
    {
        if (withViewer)
            Write(data.path() + QStringLiteral("/applications/viewer.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=application/pdf;\n");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system.path()));
    }
    ~PdfViewerDesktop()
    {
        Restore("XDG_DATA_HOME", home);
        Restore("XDG_DATA_DIRS", dirs);
    }
    static void Write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    static void Restore(const char* name, const QByteArray& value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QTemporaryDir data, system;
    QByteArray home, dirs;
};
