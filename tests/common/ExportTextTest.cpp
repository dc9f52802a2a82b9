// The exported texts written in UTF-8 without a QLocale (the list's Save and Copy) against the
// texts QLocale gives, in the program locale. The binary runs once per locale (see format.cmake):
// LUMIVO_EXPECT_DECIMAL names the decimal point the environment must give.
#include "app/records/ListItemCatalog.h"
#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "common/TableTextUtil.h"
#include "common/ValueTextUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double AnyLowest = std::numeric_limits<double>::lowest();
constexpr double AnyHighest = std::numeric_limits<double>::max();

class ExportTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
        const QString expected = qEnvironmentVariable("LUMIVO_EXPECT_DECIMAL");
        ASSERT_FALSE(expected.isEmpty()) << "run through CTest";
        ASSERT_EQ(locale.decimalPoint(), expected);
    }
    QLocale locale = LocalizationUtil::DefaultLocale();
};

// Values where the written text is easily wrong: exact halves (QLocale rounds them away from zero,
// std::to_chars to even), carries into a new digit, the significant-digit edges, signs of zero,
// the limits of the ranges and of the fast form.
const double exportEdgeValues[] = {
    0.0, -0.0, 0.125, -0.125, 2.5, 3.5, -2.5, 0.5, 1.5, 1234567885.0, 1234567895.0, -1234567885.0,
    123456788.5, 12345678.25, 9.9995, 99.995, 999.95, 9.99951, 99.9949, 9.9999999995, 99999.5,
    0.0125, 0.012345678950000001, 1e-5, 2e-5, -2e-5, 1e-4, -1e-4, 1.00000001e-4, 0.00099999, 0.001,
    123.456789, -123.456789, 1e10, 9999999999.5, 12345678901.0, 98765432109876.0, 1e15, 1.5e15,
    1e22, -1e22, 3.4028234663852886e38, 6.02214076e-23, 1e-300, 5e-324, 1.7976931348623157e308,
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.1, 0.7, 1.0,
    10.0, 100.0, 1000.0, 4.35, 8.125, 0.375, 1023.5, 65536.5, -0.0001, 0.00005, 380.0, 780.0, 555.5};

TEST_F(ExportTexts, NumbersAreWrittenAsQLocaleWritesThem)
{
    // Where the environment's locale uses C digits, the fast form is the one in use.
    EXPECT_EQ(FormatUtil::NumberPoint(), locale.decimalPoint().at(0).toLatin1());
    for (const double value : exportEdgeValues) {
        for (const char format : {'e', 'f'}) {
            for (int precision = 0; precision <= 10; ++precision) {
                const QString expected =
                    std::isfinite(value) && std::fabs(value) != AnyHighest ? locale.toString(value, format, precision)
                                                                        : ValueTextUtil::InvalidText();
                App::Utf8Text text;
                ValueTextUtil::AppendNumber(text, value, format, precision, AnyLowest, AnyHighest);
                EXPECT_EQ(QString::fromUtf8(text.data(), text.size()), expected)
                    << value << " " << format << precision;
                EXPECT_EQ(ValueTextUtil::FormatNumber(value, format, precision, AnyLowest, AnyHighest), expected)
                    << value << " " << format << precision;
            }
        }
        App::Utf8Text digits;
        ValueTextUtil::AppendNumberDigits(digits, value, 10, AnyLowest, AnyHighest);
        EXPECT_EQ(QString::fromUtf8(digits.data(), digits.size()),
                  ValueTextUtil::FormatNumberDigits(value, 10, AnyLowest, AnyHighest))
            << value;
        for (const int code : {9, 10}) {
            App::Utf8Text significant;
            FormatUtil::AppendSignificant(significant, value, code);
            EXPECT_EQ(QString::fromUtf8(significant.data(), significant.size()),
                      FormatUtil::FormatSignificant(value, code))
                << value << " code " << code;
        }
    }
}

App::MeasurementResult ExportResultOf(double value, std::size_t variant)
{
    App::MeasurementResult r;
    r.instrumentName = QStringLiteral("VQ-7700");
    r.serialNumber = QStringLiteral("1000,1234");         // a comma: quoted in a CSV field
    r.fwVersion = QString::fromUtf8("1.02 \xe6\xb8\xac");  // not ASCII
    r.statusText = QStringLiteral("OK00\nER83");
    r.statusFlags[QString::fromLatin1(App::StatusFlagWarmUp)] = variant % 2 == 0;
    r.timeStamp = App::TimeStamp(std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(
        17'000'000'000'000'000 + static_cast<std::int64_t>(variant) * 7'000'000LL));
    for (std::size_t i = 0; i < r.colorValues.size(); ++i)
        r.colorValues[i] = {value * (1.0 + static_cast<double>((i + variant) % 3)), (i + variant) % 7 != 0};
    r.spectrum.assign(variant % 5 == 4 ? 100 : 401, value);
    for (std::size_t i = 0; i < r.spectrum.size(); i += 3)
        r.spectrum[i] = value / (1.0 + static_cast<double>(i));
    r.info.cmfName = QStringLiteral("CIE1931");
    r.info.whitePointY = value;
    r.info.whitePointx = -value;
    r.info.whitePointy = value / 3.0;
    r.info.averagingCount = static_cast<int>(variant);
    r.info.integrationTimeUsec = 100000;
    r.info.userCalCh = static_cast<int>(variant % 3) - 1;
    r.measTimeUsec = 1500000 + static_cast<int>(variant);
    r.completed = true;
    return r;
}

TEST_F(ExportTexts, EveryColumnIsExportedAsFormatExportValueWritesIt)
{
    const QString dateFormat = QStringLiteral("yyyy/MM/dd");
    std::size_t variant = 0;
    for (const double value : exportEdgeValues) {
        const App::MeasurementResult r = ExportResultOf(value, variant++);
        for (const bool firstUnit : {true, false}) {
            for (int column = -1; column <= ListItemCatalog::ColumnCount; ++column) {
                App::Utf8Text text;
                text.Append(std::string_view("x"));
                CommonUtil::AppendExportValue(text, r, column, firstUnit, !firstUnit, dateFormat);
                const QByteArray expected =
                    "x" + CommonUtil::FormatExportValue(r, column, firstUnit, !firstUnit, dateFormat).toUtf8();
                ASSERT_EQ(QByteArray(text.data(), text.size()), expected) << "value " << value << " column " << column;
            }
        }
    }
}

} // namespace
