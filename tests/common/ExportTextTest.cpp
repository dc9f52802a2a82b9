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
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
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
    10.0, 100.0, 1000.0, 4.35, 8.125, 0.375, 1023.5, 65536.5, -0.0001, 0.00005, 380.0, 780.0, 555.5,
    // The smallest magnitudes of the ten-digit form and their halves.
    -0.000026, 0.000015, 0.0003, -0.00020001, 5e-9, -4.9e-9, 0.001953125, -0.001953125, 0.000100006,
    // Exact halves of nine and ten significant digits (even and odd kept digit), with a carry.
    1000000005.0, -1000000005.0, 1000000015.0, 9999999995.0, 999999999.5, 0.0009765625, 1.1102230246251565e-16,
    // Just below and above powers of ten, where the digit count changes.
    0.099999999999999992, 0.10000000000000002, 0.99999999999999989, 1.0000000000000002, 99999.999999999985,
    100000.00000000001, 999999999.99999988, 1000000000.0000001, 9.999999995, 9.9999999949, 0.000999999999995,
    // Scales at and beyond the exact powers of ten, and scaled values at 2^50.
    1.2e-19, 9.87654321e-20, 3e-21, 2.5e-27, 1e30, -2.5e35, 1.2345678901234567e36, 9.999999999e36,
    1125899906.842624, 112589990684.2624, 562949953421311.5, 281474976710655.75};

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

// Values of every magnitude, and halves that are exact in binary (where the exact rounding must
// take the digit away from zero) with their neighbours, in the forms the exports use and beyond.
TEST_F(ExportTexts, NumbersOfEveryMagnitudeAndExactHalvesAreWrittenAsQLocaleWritesThem)
{
    std::mt19937_64 random(20261219);
    std::vector<double> values;
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int i = 0; i < 1500; ++i) {
        const int exponent = static_cast<int>(random() % 71) - 30;
        values.push_back((random() % 2 ? -1.0 : 1.0) * mantissa(random) * std::pow(10.0, exponent));
    }
    // odd / 2^(p + 1): an exact half at p decimals.
    for (int p = 0; p <= 10; ++p) {
        for (int i = 0; i < 20; ++i)
            values.push_back(std::ldexp(static_cast<double>((random() >> 24) | 1), -(p + 1)));
    }
    // j * 5^q / 10^q with ten significant digits: an exact half at nine, below one and above.
    for (int q = 1; q <= 13; ++q) {
        const double five = std::pow(5.0, q);
        const auto least = static_cast<std::uint64_t>(std::ceil(1e9 / five));
        const auto most = static_cast<std::uint64_t>(1e10 / five);
        for (int i = 0; i < 10; ++i) {
            const std::uint64_t j = (least + random() % (most - least + 1)) | 1;
            if (static_cast<double>(j) * five < 1e10)
                values.push_back(static_cast<double>(j) * five / std::pow(10.0, q));
        }
    }
    // (10n + 5) * 10^t: integers with an exact half at nine digits.
    for (int i = 0; i < 60; ++i)
        values.push_back((10.0 * static_cast<double>(100000000 + random() % 900000000) + 5.0) * std::pow(10.0, i % 6));
    const std::size_t made = values.size();
    for (std::size_t i = 0; i < made; ++i) {
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], 2 * values[i]));
    }
    for (const double value : values) {
        for (const auto& [format, precisions] : {std::pair{'e', 14}, std::pair{'f', 10}}) {
            for (int precision = 0; precision <= precisions; ++precision) {
                App::Utf8Text text;
                ValueTextUtil::AppendNumber(text, value, format, precision, AnyLowest, AnyHighest);
                ASSERT_EQ(QString::fromUtf8(text.data(), text.size()), locale.toString(value, format, precision))
                    << std::hexfloat << value << " " << format << precision;
            }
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
