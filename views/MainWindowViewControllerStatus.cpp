// The status rows and the instrument button of the main window.
#include "views/MainWindowViewController.h"

#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "device/ColorCalcUtil.h"
#include "ui_MainWindowView.h"
#include "views/FadedIcon.h"
#include "views/MainWindowView.h"

#include <QIcon>
#include <QStringView>

#include <algorithm>
#include <QPushButton>

namespace {

// Counted in cells from 0. The frame field takes 12 + 2 cells, the accessory field 15 + 2, and one
// blank follows each: 14 + 1 + 17 + 1 = 33. These numbers have to change together with the widths
// in UpdateStatusRow3.
constexpr int TimeFieldStart = 33;
constexpr int TimeFieldLength = 31;
constexpr int TimeFieldWidth = TimeFieldLength - 2; // the cells between the field's brackets

// East Asian wide and full-width characters take two cells of the status rows' fixed-pitch face.
bool IsFullWidth(char32_t c)
{
    // Works on whole code points, so a surrogate pair has to be joined before the call. A lone
    // surrogate lies outside these ranges and counts as one cell.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The number of UTF-16 units of `text` that fill at most `columns` cells, never splitting a character.
qsizetype CharsWithinColumns(QStringView text, int columns)
{
    qsizetype i = 0;
    int used = 0;
    while (i < text.size()) {
        // The bounds test keeps a high surrogate at the end of the text from reading past it; such
        // a unit is then taken by itself.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const int w = IsFullWidth(c) ? 2 : 1;
        // A wide character that would straddle the limit is left out. With 5 columns and three
        // full-width characters, two fit in 4 cells and the third would reach 6, so the result is
        // 2.
        if (used + w > columns)
            break;
        used += w;
        i += pair ? 2 : 1;
    }
    return i;
}

const App::MeasConditions& ConditionsOf(const App::MeasureSettingModel& model)
{
    return model.appMeasConditions.measSettings;
}

// minLength covers the whole number with its point and decimals: 0.9 with 2 decimals and a length
// of 6 gives 000.90. A length of 0 asks for no leading zeros.
QString ZeroPadded(double value, int decimals, int minLength)
{
    return LocalizationUtil::FormatLocaleNumber(value, 'f', decimals, minLength);
}

void SetDeviceButton(QPushButton* button, const QString& iconPath, const QString& text)
{
    const QSize size = button->iconSize();
    button->setIcon(FadedIcon::WithFadedDisabled(QIcon(iconPath), size));
    button->setText(text);
}

} // namespace

int MainWindowViewController::StatusColumns(QStringView text)
{
    int columns = 0;
    // The conversion to UCS-4 joins surrogate pairs, so such a character is measured once and not
    // as two units.
    for (const char32_t c : text.toUcs4())
        columns += IsFullWidth(c) ? 2 : 1;
    return columns;
}

QString MainWindowViewController::FormatStatusField(QString value, int width, QString open, QString close)
{
    // The brackets come on top of `width`, and the padding goes after the closing one. "ABC" with
    // width 12 in plain brackets becomes "[ABC]" and 9 blanks, 14 cells in all. An empty value
    // gives 14 blanks without brackets, so the fields behind it keep their place.
    const int total = width + StatusColumns(open) + StatusColumns(close);
    if (value.isEmpty())
        return QString(total, QLatin1Char(' '));
    // The value keeps its first `width` characters; padding is by cells, so full-width text
    // stays whole and a field of it is only wider.
    const QString field = open + value.left(std::max(CharsWithinColumns(value, width), qsizetype(width))) + close;
    // A field already wider than the total gets no padding. Four full-width characters in a width
    // of 4 are all kept and fill 8 cells between the brackets.
    return field + QString(std::max(0, total - StatusColumns(field)), QLatin1Char(' '));
}

void MainWindowViewController::UpdateDeviceButtonConnected()
{
    // Both texts come from m_currentDevice, so the device has to be stored before this call.
    // Without one they are empty, and the button still gets its format text.
    const QString product =
        m_currentDevice ? QString::fromStdString(m_currentDevice->description.productName) : QString();
    const QString serial =
        m_currentDevice ? QString::fromStdString(m_currentDevice->description.serialNumber) : QString();
    // The name is cut to 12 characters and not padded. The serial number is brought to exactly 10:
    // one of 6 gets 4 blanks, one of 12 loses its last 2.
    SetDeviceButton(Form()->m_btnSelectDevice, QStringLiteral(":/images/Device Connection - Adjusted.svg"),
                    MAIN_BTN_SELECT_DEVICE_FORMAT.arg(product.left(12), serial.leftJustified(10, QLatin1Char(' '), true)));
}

void MainWindowViewController::UpdateDeviceButtonDisconnected()
{
    SetDeviceButton(Form()->m_btnSelectDevice, QStringLiteral(":/images/Device disconnected - Adjusted.svg"),
                    MAIN_BTN_SELECT_DEVICE_DISCONNECTED);
}

void MainWindowViewController::UpdateStatusRow1()
{
    const App::MeasConditions& c = ConditionsOf(m_measureSettingModel);
    const QString cmf = FormatStatusField(
        ColorCalcUtil::GetCmfTypeName(static_cast<int>(m_cmf), m_measureSettingModel.calcSettings.cmfList), 16,
        QStringLiteral("[CMF:"), QStringLiteral("]"));
    const QString nd =
        FormatStatusField(ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionBuiltinNdFilter),
                          5, QStringLiteral("[IN-ND:"), QStringLiteral("]"));
    const QString angle =
        FormatStatusField(ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionAngle), 4,
                          QStringLiteral("[ANGLE:"), QStringLiteral("]"));
    const QString speed =
        FormatStatusField(ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionSpeedMode), 12,
                          QStringLiteral("["), QStringLiteral("]"));
    // The fields go in through a single arg call, so a percent sign with a digit inside one of
    // them is not taken for a placeholder of the next.
    Form()->m_lblStatusRow1->setText(QStringLiteral("%1 %2 %3 %4").arg(cmf, nd, angle, speed));
}

void MainWindowViewController::UpdateStatusRow2()
{
    const App::MeasConditions& c = ConditionsOf(m_measureSettingModel);
    const QString dark =
        FormatStatusField(ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionDarklessMode), 31,
                          QStringLiteral("["), QStringLiteral("]"));
    // Channel 0 becomes an empty value and so a blank field of 8 cells, without the "[CH:" label.
    // Channel 7 becomes "07" and reads "[CH:07]" with one blank after it.
    const int channelNo = c.userCalCh.value;
    const QString channel =
        FormatStatusField(channelNo == 0 ? QString() : QStringLiteral("%1").arg(channelNo, 2, 10, QLatin1Char('0')), 3,
                          QStringLiteral("[CH:"), QStringLiteral("]"));
    const QString mode = ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionSyncMode);
    QString sync = mode;
    // Mode 1 prints the frequency held in the conditions, mode 2 the external one last received,
    // provided the scan is supported. In other cases the mode name stands alone. A frequency of 60
    // is added as ":060.00[Hz]".
    if (c.syncMode.value == 1)
        sync = QStringLiteral("%1:%2[Hz]").arg(mode, ZeroPadded(c.frequency.value, 2, 6));
    else if (c.syncMode.value == 2 && m_isExtSyncFreqScanSupported)
        sync = QStringLiteral("%1:%2[Hz]").arg(mode, ZeroPadded(m_extSyncFrequency, 2, 6));
    // The frequency part takes 11 of the 19 characters, which leaves 8 for the mode name; a longer
    // one pushes the end of the text out of the field.
    Form()->m_lblStatusRow2->setText(QStringLiteral("%1 %2 %3").arg(
        dark, channel, FormatStatusField(sync, 19, QStringLiteral("["), QStringLiteral("]"))));
}

void MainWindowViewController::UpdateStatusRow3()
{
    const App::MeasConditions& c = ConditionsOf(m_measureSettingModel);
    const QString frame =
        FormatStatusField(ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionFrameMode), 12,
                          QStringLiteral("["), QStringLiteral("]"));
    QString accessory;
    // The first non-zero condition wins, and receive_UpdatedACCSettingInfo sets at most one. With
    // none set the text stays empty and the field is blank.
    if (c.externalNdFilter.value != 0)
        accessory = ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionNdFilter);
    else if (c.closeUpLens.value != 0)
        accessory = ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionCloseupLens);
    else if (c.optionalAttachment.value != 0)
        accessory = ValueTextUtil::SettingValueText(m_dashText, c, MeasConditionAttachment);
    // Until a time has been set, a blank field of 31 cells stands in for it and gives the row its
    // full length.
    if (m_statusTimeText.isEmpty())
        m_statusTimeText = FormatStatusField(QString(), TimeFieldWidth, QStringLiteral("["), QStringLiteral("]"));
    // The time field begins at its cell whatever the language: a wider frame field takes the
    // accessory field's trailing blanks, and only where both fields need more cells does the time
    // move right, one blank after them.
    QString lead =
        QStringLiteral("%1 %2 ").arg(frame, FormatStatusField(accessory, 15, QStringLiteral("["), QStringLiteral("]")));
    // Asking for two blanks at the end leaves one as the separator. A frame field of 16 cells
    // makes the lead 16 + 1 + 17 + 1 = 35; if the accessory field ends in blanks, two are dropped
    // and the time is back at 33.
    while (StatusColumns(lead) > TimeFieldStart && lead.endsWith(QStringLiteral("  ")))
        lead.chop(1);
    // Kept for SetStatusTimeText, which has to find the time field in the line shown now. It
    // changes together with the label's text.
    m_statusTimeFieldStart = std::max(TimeFieldStart, StatusColumns(lead));
    Form()->m_lblStatusRow3->setText(lead + m_statusTimeText);
}

void MainWindowViewController::SetStatusTimeText(QString text)
{
    // Stored as well as shown, because UpdateStatusRow3 builds the line anew and appends this
    // text. Here only the time part of the line is exchanged.
    m_statusTimeText = FormatStatusField(text, TimeFieldWidth, QStringLiteral("["), QStringLiteral("]"));
    QLabel* row = Form()->m_lblStatusRow3;
    QString line = row->text();
    const int columns = StatusColumns(line);
    // A line that ends before the field, such as an empty label, is filled with blanks so that the
    // time still lands in its cell.
    if (columns < m_statusTimeFieldStart)
        line += QString(m_statusTimeFieldStart - columns, QLatin1Char(' '));
    // The field is placed by cells, so that it stays under the same place whatever the language.
    const qsizetype start = CharsWithinColumns(line, m_statusTimeFieldStart);
    // The old field is measured in cells too. With five full-width characters its 31 cells are
    // only 26 units, and replacing 31 units would reach past it. At the end of the line the length
    // is simply shorter, down to 0.
    const qsizetype length = CharsWithinColumns(QStringView(line).mid(start), TimeFieldLength);
    row->setText(line.replace(start, length, m_statusTimeText));
}

QString MainWindowViewController::SingleMeasTimeText(double measTimeMsec)
{
    // From 1000 ms on the time is given in seconds: 850.5 reads 850.50 in milliseconds, 2500 reads
    // 002.50 in seconds.
    if (measTimeMsec < 1000.0)
        return MAIN_LBL_MEASUREMENT_RECEIVE_SINGLE_FORMAT_MSEC.arg(ZeroPadded(measTimeMsec, 2, 6));
    return MAIN_LBL_MEASUREMENT_RECEIVE_SINGLE_FORMAT_SEC.arg(ZeroPadded(measTimeMsec / 1000.0, 2, 6));
}

QString MainWindowViewController::IntervalMeasTimeText(double aveMeasTimeMsec)
{
    const bool msec = aveMeasTimeMsec < 1000.0;
    const QString& format =
        msec ? MAIN_LBL_MEASUREMENT_RECEIVE_INTERVAL_FORMAT_MSEC : MAIN_LBL_MEASUREMENT_RECEIVE_INTERVAL_FORMAT_SEC;
    const double time = msec ? aveMeasTimeMsec : aveMeasTimeMsec / 1000.0;
    // The rate is the reciprocal of the average in seconds, whichever unit the time is shown in,
    // so the average must not be 0. An average of 250 ms gives 4 a second, padded to "04.0".
    const double rate = 1.0 / (aveMeasTimeMsec / 1000.0);
    // The field holds 29 cells, which the padded numbers overrun from 100 measurements a second
    // on ("Time:000.90[ms]:1111.1[times/s]" lost its "s]"): such a text goes without the leading
    // zeros, and one still too long without the rate's decimal.
    QString text = format.arg(ZeroPadded(time, 2, 6), ZeroPadded(rate, 1, 4));
    // At 0.9 ms the padded text takes 31 cells; "0.90" in place of "000.90" brings it to 29, which
    // fits.
    if (StatusColumns(text) > TimeFieldWidth)
        text = format.arg(ZeroPadded(time, 2, 0), ZeroPadded(rate, 1, 0));
    // At 0.05 ms the rate is 20000.0 and the unpadded text still takes 30 cells; without the
    // decimal it takes 28. This last form is not measured again, and FormatStatusField cuts what
    // exceeds the field.
    if (StatusColumns(text) > TimeFieldWidth)
        text = format.arg(ZeroPadded(time, 2, 0), ZeroPadded(rate, 0, 0));
    return text;
}

// Both measurement times and the language change come through here. The kind and the time are
// remembered, so that the same text can be built again from the number in another language.
void MainWindowViewController::ShowMeasTime(int kind, double timeMsec)
{
    switch (kind) {
    case 1: SetStatusTimeText(SingleMeasTimeText(timeMsec)); break;
    case 2: SetStatusTimeText(IntervalMeasTimeText(timeMsec)); break;
    // An unknown kind is stored as 0 with a time of 0, so a later repeat shows the ready text
    // again.
    default:
        SetStatusTimeText(MAIN_LBL_READY);
        kind = 0;
        timeMsec = 0.0;
        break;
    }
    m_timeDisplayKind = kind;
    m_lastTimeMsec = timeMsec;
}
