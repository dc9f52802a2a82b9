#pragma once

// Builders of valid data files (401 rows and more are generated here, not checked in), a folder
// to write them to, and the log lines a read leaves.

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include "app/records/DeviceRecords.h"

#include <QByteArray>
#include <QFile>

#include <cmath>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

namespace DataFileTest {

inline App::IntervalRange Range(double min, double max, bool minIn = true, bool maxIn = true)
{
    App::IntervalRange range;
    range.min = min;
    range.max = max;
    range.isMinIncluded = minIn;
    range.isMaxIncluded = maxIn;
    return range;
}

inline QString FixturePath(const QString& name)
{
    return QStringLiteral(LUMIVO_SOURCE_DIR "/tests/config/data/") + name;
}

inline QByteArray ReadFixture(const QString& name)
{
    QFile file(FixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines joined by LF or CR LF, with a final line end unless told otherwise.
inline QString Join(const QStringList& lines, bool crlf = false, bool finalBreak = true)
{
    const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = lines.join(end);
    if (finalBreak)
        text += end;
    return text;
}

// The lines after an edit, joined by LF.
inline QString Edited(QStringList lines, const std::function<void(QStringList&)>& edit)
{
    edit(lines);
    return Join(lines);
}

// Replaces the line that starts with `prefix` (the first one) by `replacement`.
inline void ReplaceLine(QStringList& lines, const QString& prefix, const QString& replacement)
{
    for (QString& line : lines) {
        if (line.startsWith(prefix)) {
            line = replacement;
            return;
        }
    }
}

inline qsizetype IndexOfLine(const QStringList& lines, const QString& prefix)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(prefix))
            return i;
    return -1;
}

// A regular accessory file: profile 380..780 step 1, every Level 1.0 and Wave the wavelength.
struct AccessoryFile {
    QString serial = QStringLiteral("1234567");
    QString availableTo = QStringLiteral("VQ-7700,VQ-5500,,,,,");
    QString profile = QStringLiteral("380,780,1,,,,");
    QString dataId = QStringLiteral("1234567LENS-01,,,,,,");
    QStringList rows = Rows(380, 780, 1);

    static QStringList Rows(double start, double end, double step)
    {
        // Each point written from its index, as a grid's decimal text is.
        QStringList rows;
        const int last = static_cast<int>(std::round((end - start) / step));
        for (int i = 0; i <= last && start + i * step <= end; ++i) {
            const QString nm = QString::number(start + i * step, 'g', 10);
            rows << QStringLiteral("%1,1.0,0.98,1.02,%1,%1,%1").arg(nm);
        }
        return rows;
    }

    QStringList Lines() const
    {
        QStringList lines{
            "#Title,,,,,,",           "Close-up lens,,,,,,",
            "#SerialNo,,,,,,",        serial + ",,,,,,",
            "#AvailableTo,,,,,,",     availableTo,
            "#AssociatedInstSerialNo,,,,,,", "70010001,70010002,,,,,",
            "#CalibratedDate,,,,,,",  "2024/03/05,,,,,,",
            "#CalibratedBy,,,,,,",    "Lab 2,,,,,,",
            "#DataProfile,,,,,,",     profile,
            "#DataID,,,,,,",          dataId,
            "#DataValue,,,,,,",
            "WaveLength,Level_1.0deg,Level_0.2deg,Level_0.1deg,Wave_1.0deg,Wave_0.2deg,Wave_0.1deg",
        };
        lines << rows << QStringLiteral("#EOF,,,,,,");
        return lines;
    }
};

// A legacy accessory file: "[serial]" and 401 Level values.
inline QStringList LegacyAccessoryLines(const QString& firstLine = QStringLiteral("[1234567]"))
{
    QStringList lines{firstLine};
    for (int i = 0; i <= 400; ++i)
        lines << QString::number(1.0 + i / 1000.0);
    return lines;
}

// A colour-matching-function text: 401 rows of x̄ ȳ z̄ and the Km line.
struct CmfFile {
    QString dataId = QStringLiteral("MyObserver_2,,,");
    QString profile = QStringLiteral("380,780,1,");
    QStringList rows = Rows();
    QString km = QStringLiteral("Km,683.002,,");

    static QStringList Rows()
    {
        QStringList rows;
        for (int w = 380; w <= 780; ++w)
            rows << QStringLiteral("%1,%2,%3,%4")
                        .arg(w)
                        .arg((w - 380) / 400.0, 0, 'g', 8)
                        .arg((780 - w) / 400.0, 0, 'g', 8)
                        .arg(0.5);
        return rows;
    }
    // The coefficients the rows hold.
    static double X(int i) { return i / 400.0; }
    static double Y(int i) { return (400 - i) / 400.0; }

    QStringList Lines() const
    {
        QStringList lines{"#Title,,,", "Observer,,,", "#CreatedBy,,,", "Lab,,,",
                          "#DataProfile,,,", profile, "#DataID,,,", dataId, "#DataValue,,,",
                          "WaveLength,coefficient_X,coefficient_Y,coefficient_Z"};
        lines << rows;
        if (!km.isNull())
            lines << km;
        lines << QStringLiteral("#EOF,,,");
        return lines;
    }
};

// A ".ucfd" text: T = 2, M = 2, Level 1 and Wave the wavelength at 380..780.
struct UcfdFile {
    QString profile = QStringLiteral("380,780,1,,");
    QString dataId = QStringLiteral("CH01-ID,,,,");
    QString dataValueKey = QStringLiteral("#DataValueDecimal,,,,");
    QStringList rows = Rows(380, 1, 401);

    static QStringList Rows(double start, double step, int count)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("%1,2.0,2.0,1.0,%1").arg(start + step * i, 0, 'g', 10);
        return rows;
    }

    QStringList Lines() const
    {
        QStringList lines{"#Title,,,,",          "Display white,,,,",
                          "#AvailableTo,,,,",    "VQ-7700,,,,",
                          "#AssociatedInstSerialNo,,,,", "70010001,,,,",
                          "#CalibratedDate,,,,", "2024/03/05,,,,",
                          "#CalibratedBy,,,,",   "Lab,,,,",
                          "#DataProfile,,,,",    profile,
                          "#DataID,,,,",         dataId,
                          dataValueKey,
                          "WaveLength,TargetSpectrum,MeasuredSpectrum,Level,Wave"};
        lines << rows << QStringLiteral("#EOF,,,,");
        return lines;
    }
};

// The hex form of the same rows: 2.0 = 40000000, 1.0 = 3F800000, wavelengths as singles.
inline QString HexOf(float value)
{
    return QStringLiteral("%1").arg(std::bit_cast<std::uint32_t>(value), 8, 16, QLatin1Char('0'))
        .toUpper();
}

inline QStringList UcfhRows(int count = 401)
{
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        const int w = 380 + i;
        rows << QStringLiteral("%1,40000000,40000000,3F800000,%2").arg(w).arg(HexOf(float(w)));
    }
    return rows;
}

// ".lrv" in the regular form.
inline QStringList RegularLrvLines(int rowCount = 401)
{
    QStringList lines{"#Title,", "White target,", "#DataValue,", "WaveLength,TargetSpectrum"};
    for (int i = 0; i < rowCount; ++i)
        lines << QStringLiteral("%1,%2").arg(380 + i).arg(0.5 + i / 1000.0);
    lines << QStringLiteral("#EOF,");
    return lines;
}

inline QStringList LegacyLrvLines(int rowCount = 401)
{
    QStringList lines;
    for (int i = 0; i < rowCount; ++i)
        lines << QString::number(0.5 + i / 1000.0);
    return lines;
}

// A binary ".ucf" image.
struct UcfImage {
    QByteArray id = QByteArrayLiteral("CH-ID");
    QByteArray waveTag = QByteArrayLiteral("[Wave]");
    qint32 waveFlag = 1;
    bool withWaves = true;  // the 401 Wave values are laid out
    QByteArray levelTag = QByteArrayLiteral("[Level]");
    qint32 levelFlag = 1;
    std::function<double(int)> wave = [](int i) { return 380.0 + i + 0.25; };
    std::function<double(int)> level = [](int i) { return 1.0 + i / 1000.0; };

    static QByteArray Field(const QByteArray& text, int size)
    {
        QByteArray field = text.left(size);
        field.append(QByteArray(size - field.size(), '\0'));
        return field;
    }
    static void AppendInt(QByteArray& bytes, qint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    }
    static void AppendDouble(QByteArray& bytes, double value)
    {
        char raw[8];
        qToLittleEndian(std::bit_cast<quint64>(value), raw);
        bytes.append(raw, 8);
    }

    QByteArray Bytes() const
    {
        QByteArray bytes = Field(id, 20) + Field(waveTag, 10);
        AppendInt(bytes, waveFlag);
        if (withWaves)
            for (int i = 0; i < 401; ++i)
                AppendDouble(bytes, wave(i));
        bytes += Field(levelTag, 10);
        AppendInt(bytes, levelFlag);
        for (int i = 0; i < 401; ++i)
            AppendDouble(bytes, level(i));
        return bytes;
    }
};

// A folder for the files of one test.
class FileFolder {
public:
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir_.filePath(name);
        // A new file each time: rewriting one in place makes some file systems flush it to disk.
        QFile::remove(path);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    QString Write(const QString& name, const QString& text) const
    {
        return Write(name, text.toUtf8());
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Every byte complemented, as ".bin" files store their text.
inline QByteArray Complemented(QByteArray bytes)
{
    for (char& byte : bytes)
        byte = static_cast<char>(~static_cast<unsigned char>(byte));
    return bytes;
}

// "Category: text" of the lines that report a failure (warnings and errors).
inline QStringList Failures(const LogCapture& log)
{
    QStringList texts;
    for (const LogCapture::Line& line : log.Lines())
        if (line.category == QLatin1StringView("WarningLog")
            || line.category == QLatin1StringView("ErrorLog"))
            texts << line.category + QStringLiteral(": ") + line.text;
    return texts;
}

inline QStringList Notices(const LogCapture& log)
{
    QStringList texts;
    for (const LogCapture::Line& line : log.Lines())
        if (line.category == QLatin1StringView("InfoLog"))
            texts << line.text;
    return texts;
}

} // namespace DataFileTest
