/*
 * Gives the header's extern constants their single definition, so the whole program shares one
 * copy of each. They are built from top to bottom before main, while the two path functions at the
 * end ask for the per-user folder at each call.
 */
#include "app/Constants.h"

#include "common/CommonUtilPaths.h"

// Built in this order: each constant may use those above it.
const QString AppDataSubFolder = QLatin1StringView(AppDataSubFolderText);

const QString MeasFilePrefix = QStringLiteral("Meas");
const QString SpectrumGraphName = QStringLiteral("Spectrum");
const QString TrendGraphName = QStringLiteral("Trend");
const QString ChromaticityGraphName = QStringLiteral("Chromaticity");
const QString ReadDataFilePrefix = QStringLiteral("Read");
const QString NoSerialText = QStringLiteral("noserial");
// MM is the month and mm the minute. All fields have fixed width, 14 digits in total, so names
// with the same prefix sort by time.
const QString FileTimeStampFormat = QStringLiteral("yyyyMMddhhmmss");
const QString PngFileFilter = QStringLiteral("PNG (*.png)");
const QString FileSelectPathSeparator = QStringLiteral("/");
const QString UserCalibDecimalSuffix = QStringLiteral(".ucfd");
const QString LineBreak = QStringLiteral("\n");
const QString CommaSeparator = QStringLiteral(",");
const QString TabSeparator = QStringLiteral("\t");
const QByteArray Utf8ByteOrderMark = QByteArray::fromHex("efbbbf");

const QString UnitCandelaPerSquareMetre = QStringLiteral("cd/m2");
const QString UnitFootLambert = QStringLiteral("fL");
const QString UnitLux = QStringLiteral("lx");
const QString UnitFootCandle = QStringLiteral("fcd");

const QString GraphBackgroundBlackText = QStringLiteral("#000000");
const QString GraphBackgroundDarkText = QStringLiteral("#202020");
// Parsed from the text constants above, which must therefore stay above: "#202020" gives 32 for
// red, green and blue.
const QColor GraphBackgroundBlack = QColor::fromString(GraphBackgroundBlackText);
const QColor GraphBackgroundDark = QColor::fromString(GraphBackgroundDarkText);
const QColor ChromaDiagramGrey = QColor(100, 100, 100, 255);

const QString ChannelEditButtonPrefix = QStringLiteral("m_btnEditCh");
const QString ChannelLabelPrefix = QStringLiteral("m_labelCh");
const QString ChannelIdEditPrefix = QStringLiteral("m_lineEditIdCh");

std::list<RetCodeMessageEntry> RetCodeMessageTable;

QString AppDataPath()
{
    return CommonUtil::GetAppDataPath();
}

// Only joins the path and does not make the debug folder, whose presence is what switches the
// debug log on.
QString DebugFolderPath()
{
    return AppDataPath() + LogPathSeparator + DebugFolderName;
}
