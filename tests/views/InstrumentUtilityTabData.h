/*
 * Supplies test records and a ready dialog, so that a tab test consists of a report or a press and
 * a check. The options and the conditions are built apart but belong together: the values reported
 * by MeasInfo() and SetupInfo() have to be among those offered by MeasSettings() and
 * SetupSettings(). Records are returned by value, so a test alters its own copy before it hands it
 * to a controller. TabFixture builds the dialog, and the presses then act on its widgets while the
 * recording creator keeps the actions, whose payloads Is() can match.
 */
#pragma once

// Records that fill the instrument-utility dialog's Meas Setting and Setup tabs as an instrument that
// offers everything would, and the presses the tab tests make.
#include "app/records/DialogModels.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/SettingsRecords.h"
#include "common/LocalizationUtil.h"
#include "operations/OP_InstrumentUtility.h"
#include "support/LogCapture.h"
#include "support/RecordingActionCreator.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace TabData {

using App::BuiltInNDMode;
using App::SpeedMode;

// Tests remove entries from this full set to get a lesser instrument, so taking something out here
// weakens the tests that rely on it being present.
inline App::MeasureSupportedSettings MeasSettings()
{
    App::MeasureSupportedSettings s;
    s.speedModes = {{SpeedMode::Normal, {0, "NORMAL"}},      {SpeedMode::Fast, {1, "FAST"}},
                    {SpeedMode::MultiNormal, {4, "MULTI-NORMAL"}}, {SpeedMode::Manual, {6, "MANUAL"}},
                    {SpeedMode::MultiFast, {5, "MULTI-FAST"}}};
    s.syncModes = {{App::SyncMode::NoSync, "NO SYNC"}, {App::SyncMode::InternalSync, "INT SYNC"},
                   {App::SyncMode::ExternalSync, "EXT SYNC"}};
    s.inNdFilters = {{BuiltInNDMode::Off, {0, "OFF"}}, {BuiltInNDMode::One, {1, "ONE"}},
                     {BuiltInNDMode::Two, {2, "TWO"}}, {BuiltInNDMode::Auto, {3, "AUTO"}}};
    s.frameModes = {{App::FrameMode::DoubleFrame, "DOUBLE"}, {App::FrameMode::SingleFrame, "SINGLE"}};
    s.angles = {{App::MeasAngle::Angle1_0, {0, "1°"}}, {App::MeasAngle::Angle0_2, {1, "0.2°"}}};
    s.instrumentCmfs = {{App::CmfStandard::Cie1931_2, {0, "CIE1931 2°"}}, {App::CmfStandard::Cie1964_10, {1, "CIE1964 10°"}}};
    s.userCalChannels = {{0, "OFF"}, {1, "CH01 A"}, {2, "CH02 B"}};
    s.luminanceUnits = {{App::LuminanceUnit::CandelaPerSquareMetre, "cd/m2"}, {App::LuminanceUnit::FootLambert, "fL"}};
    // Uses the same two keys as luminanceUnits. The illuminance adapter therefore changes the
    // texts but not which unit is selected.
    s.illuminanceUnits = {{App::LuminanceUnit::CandelaPerSquareMetre, "lx"}, {App::LuminanceUnit::FootLambert, "fcd"}};
    s.negativeValues = {{App::NegativeValue::ChangeToZero, "CHANGE TO ZERO"}, {App::NegativeValue::NoProcess, "NO PROCESS"}};
    s.frequencyRange = {20.0, 200.0, {}};
    // The two time ranges are in different units, milliseconds for MANUAL and seconds for the
    // MULTI modes.
    s.manualIntegrationTimeRange = {1.0, 60000.0, "ms"};
    s.multiIntegrationTimeRange = {1.0, 60.0, "s"};
    s.isMeasAngleControllable = true;
    s.isEmissionFrequencySupported = true;
    // FAST and the MULTI modes have no entry on purpose: the IN-ND test checks that such a mode
    // leaves the rows alone. MANUAL lacks AUTO, which gives that test a filter to refuse.
    s.ndModesBySpeedMode = {{SpeedMode::Normal, {BuiltInNDMode::Off, BuiltInNDMode::One, BuiltInNDMode::Two, BuiltInNDMode::Auto}},
                            {SpeedMode::Manual, {BuiltInNDMode::Off, BuiltInNDMode::One, BuiltInNDMode::Two}}};
    return s;
}

// Each field is a pair of a valid flag and a value. A value whose flag is false counts as not
// reported.
inline App::MeasConditions MeasInfo()
{
    App::MeasConditions c;
    // 1 selects INT SYNC, the mode in which the frequency edit and the Scan button are usable.
    c.syncMode = {true, 1};
    c.frequency = {true, 60.0};
    c.intgMode = {true, 0};
    c.angle = {true, 0};
    c.cmf = {true, 0};
    c.userCalCh = {true, 1};
    c.speedMode = {true, 0};
    // Not valid, so a test that looks at the integration time has to set both parts.
    c.integrationTimeUsec = {false, 0};
    c.inNdFilter = {true, 0};
    c.luminanceUnit = {true, 1};
    c.negativeValue = {true, false};
    return c;
}

// "1.500" with the decimal point of the locale under test.
inline QString Decimal(const char* text)
{
    // With the variable set to a comma, "60.00" becomes "60,00". The point is the default when the
    // variable is not set.
    QString expected = QString::fromLatin1(text);
    return expected.replace(u'.', qEnvironmentVariable("LUMIVO_EXPECT_DECIMAL", QStringLiteral(".")));
}

// The maps as the operation fills them from a profile that offers everything.
inline App::InstUtilitySupportedSetupSettings SetupSettings()
{
    App::DataProfile profile;
    profile.rs232cBaudrate.supported = true;
    // The rates are not in numerical order. 38400 has to stay among them, because SetupInfo()
    // reports it.
    profile.rs232cBaudrate.values = {9600, 1200, 38400, 115200, 12345};
    profile.externalVoltage.supported = true;
    profile.externalVoltage.range = {1.0, 3.0, 0.5, true, true};
    // Marks a list as supported and appends one option for each ID, named by the number itself. It
    // appends, so it is called once for each list.
    const auto offer = [](App::ProfileOptionList& list, std::initializer_list<int> ids) {
        list.supported = true;
        for (int id : ids)
            list.options.push_back({QString::number(id), id});
    };
    // Goes over pointers, so that the lists inside the profile are filled and not copies of them.
    for (auto* list : {&profile.displayBacklight, &profile.displayBrightnessMode, &profile.displayBacklightAtMeas,
                       &profile.displayNumberFormat, &profile.rsPowerSupply, &profile.calibrationReminding})
        offer(*list, {0, 1});
    offer(profile.dateFormat, {0, 1, 2});
    offer(profile.colorSpaceMode, {0, 1, 2, 3, 4, 5});
    return OP_InstrumentUtility::SupportedSetupSettings(profile);
}

// The ACC Setting tab's options: the accessories named (1..5), every pupil aperture, IDs and deletes
// as asked.
inline App::InstUtilitySupportedACCSettings AccSupported(std::set<int> accessories = {1, 2, 3, 4, 5}, bool ids = true,
                                                         bool deletes = true)
{
    App::InstUtilitySupportedACCSettings supported;
    // Indexed by the accessory key. Keys start at 1, so entry 0 just fills the place, and a key
    // above 5 would read past the end.
    const char* const names[] = {"", "EXT-ND 10", "EXT-ND 100", "CLOSE-UP", "ILLUMINANCE", "PUPIL APERTURE"};
    for (int key : accessories)
        supported.accessoryOptions[key] = QString::fromLatin1(names[key]);
    // The key counts from 0 and the text from 1 with two digits: key 0 shows "01", key 9 shows
    // "10".
    for (int aperture = 0; aperture < App::PupilApertureCount; ++aperture)
        supported.pupilApertureOptions[aperture] = QStringLiteral("%1").arg(aperture + 1, 2, 10, QLatin1Char('0'));
    // One flag serves both the ND filters and the close-up lens, as does the one for the deletes.
    supported.ndFilterCalibIdSupported = ids;
    supported.closeupLensCalibIdSupported = ids;
    supported.closeupLensCalibDeleteSupported = deletes;
    supported.ndFilterCalibDeleteSupported = deletes;
    return supported;
}

// The values are chosen away from the first option where there is a choice, such as 2 for the date
// format out of 0 to 2, so a widget left at its first item does not pass for a filled one.
inline App::InstrumentUtilitySetup SetupInfo()
{
    App::InstrumentUtilitySetup info;
    info.rs232BaudRate = {true, 38400};
    info.externalVoltage = {true, 2.5};
    info.backlight = {true, 1};
    info.backlightAtMeas = {true, 1};
    info.displayFormat = {true, 1};
    info.rsPowerSupply = {true, 1};
    info.calReminder = {true, 1};
    info.colorSpaceMode = {true, 2};
    info.dateFormat = {true, 2};
    return info;
}

// On the indicator: a radio takes clicks on its indicator and text only, not on the rest of its width.
inline void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }
// A key press counts as a choice by the user, which setCurrentIndex() would not. The box must have
// a row below the current one, or nothing changes.
inline void Down(QComboBox* box) { QTest::keyClick(box, Qt::Key_Down); }
inline void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->setText(text);
    // Return commits the text, since setText() alone does not emit editingFinished. If the edit
    // has a validator, Qt emits it only for an acceptable text.
    QTest::keyClick(edit, Qt::Key_Return);
}

template <typename T>
std::function<bool(const QVariant&)> Is(T expected)
{
    // canConvert comes first because value() returns a default T for a variant of another kind,
    // and that could equal an expected value of 0.
    return [expected](const QVariant& v) { return v.canConvert<T>() && v.value<T>() == expected; };
}

// The dialog shown on the tab with the controller connected to a recording action creator, English
// texts and the debug log captured (emptied once the dialog is up).
template <typename Controller>
class TabFixture : public ::testing::Test {
protected:
    explicit TabFixture(QWidget* (*page)(Ui::InstrumentUtilityView*))
    {
        // Loaded before the view is built, so that the dialog gets its texts in English.
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        view = std::make_shared<InstrumentUtilityView>(&mainWindow);
        controller = std::make_unique<Controller>(view, creator);
        controller->ConnectUi();
        ui = view->ui;
        ui->tabWidget->setCurrentWidget(page(ui));
        view->show();
        log.Clear();
    }
    ~TabFixture() override { view->hide(); }

    LogCapture log;
    // Declared before the view and so destroyed after it. As the parent, it would otherwise delete
    // the dialog that the shared pointer also owns.
    QWidget mainWindow;
    std::shared_ptr<RecordingActionCreator> creator = std::make_shared<RecordingActionCreator>();
    std::shared_ptr<InstrumentUtilityView> view;
    // Destroyed before the view and the creator that it was given.
    std::unique_ptr<Controller> controller;
    // Borrowed from the view and set in the constructor, so it is good as long as the view lives.
    Ui::InstrumentUtilityView* ui = nullptr;
};

} // namespace TabData
