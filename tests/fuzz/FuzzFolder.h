#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace FuzzEntry {

// A folder of the process's own for the files the readers open; removed at exit.
inline const QString& Folder()
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + u'/';
    return path;
}

// Writes the input to `name` in the folder and returns its path; the file is replaced each time.
inline QString WriteInput(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = Folder() + name;
    if (FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

}  // namespace FuzzEntry
