// The whole program in this process against a simulated VQ-7700 that holds the calibration data of
// its accessories: the instrument utility's accessory rows are enabled and show each accessory's
// serial number and ID as the instrument keeps them. The accessory tab is grabbed in English,
// Japanese and Chinese ($LUMIVO_SCREENSHOT_DIR, or build/screenshots/e2e-accessory-rows).
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "ProgramRunFolders.h"
#include "RunWithRoad.h"
#include "RepeatedPress.h"
#include "StepDriver.h"
#include "simulator/AccessoryData.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"
#include "ui_InstrumentUtilityView.h"
#include "views/DialogTestSupport.h"
#include "views/InstrumentUtilityView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Index of the accessory page in the dialog's tab widget; Shoot shows it for the picture and then
// goes back to page 0.
constexpr int kAccessoryTab = 1;

// One accessory row as the dialog showed it.
struct Row {
    bool visible = false;
    bool enabled = false;     // its radio button
    QString radio, serial, id;
    bool serialFits = false;  // the label is wide enough for its text
};

// What the road saw, kept outside the program so that the test can check it after the program has
// ended.
struct Observed {
    // Stays -1 when the set-up fails before the program is run.
    int exitCode = -1;
    // Handed to the step driver by reference. The test takes an empty text as a finished road and
    // otherwise prints it as the thing waited for.
    QString stuck;
    // Also takes the notes about serial labels that are cut, so the one check for an empty list
    // covers both.
    QStringList questions;              // boxes with buttons
    std::map<int, Row> rows;            // 1 ND10, 2 ND100, 3 close-up lens, 4 illuminance, 5 pupil aperture
    QStringList apertures;              // the pupil apertures offered
    QStringList screenshots;
};

::InstrumentUtilityView* TheUtilityDialog()
{
    // Looked up anew on each call. Hidden windows are in this list too, so a closed dialog that
    // still exists is found; before it is created the result is null.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<::InstrumentUtilityView*>(widget))
            return view;
    return nullptr;
}

// Rows count from 1 to 5 and are not checked, and the array has to keep the order of the row
// numbers in Observed.
QRadioButton* RadioOf(Ui::InstrumentUtilityView& ui, int row)
{
    QRadioButton* radios[] = {ui.m_radioND10, ui.m_radioND100, ui.m_radioCloseup, ui.m_radioIlluminance,
                              ui.m_radioPupilAperture};
    return radios[row - 1];
}

// Grabs the accessory tab in the language shown, with the tab widget's signals blocked so that no
// tab action reaches the operation.
void Shoot(::InstrumentUtilityView& view, const char* language, Observed& seen)
{
    Ui::InstrumentUtilityView& ui = *view.ui;
    // Blocks until the function returns, so the change back to page 0 at the end is silent as
    // well.
    const QSignalBlocker quiet(ui.tabWidget);
    ui.tabWidget->setCurrentIndex(kAccessoryTab);
    // Handles the events already posted, such as layout requests, before the picture is taken and
    // the labels are measured.
    QCoreApplication::sendPostedEvents();
    const QString path = DialogTest::ScreenshotFolder("e2e-accessory-rows")
                         + QStringLiteral("/vq7700_%1_acc_setting.png").arg(QLatin1String(language));
    // A path is noted only when the file was written, so a failed save shows up as a missing
    // picture in the final count.
    if (view.grab().save(path))
        seen.screenshots << path;
    // Each serial label holds its whole text in every language.
    for (int row = 1; row <= 5; ++row) {
        const QLabel* label = view.GetAccessorySerialNoLabel(row);
        // A label is visible only while its page is shown, so this check has to come before the
        // return to page 0.
        if (label->isVisible() && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            seen.questions << QStringLiteral("%1: serial label %2 cut: %3").arg(QLatin1String(language)).arg(row).arg(label->text());
    }
    ui.tabWidget->setCurrentIndex(0);
}

void Read(::InstrumentUtilityView& view, Observed& seen)
{
    Ui::InstrumentUtilityView& ui = *view.ui;
    QCoreApplication::sendPostedEvents();
    for (int row = 1; row <= 5; ++row) {
        Row& r = seen.rows[row];
        const QRadioButton* radio = RadioOf(ui, row);
        // isHidden looks at the button's own state. isVisible would be false for each button
        // whenever another page is in front.
        r.visible = !radio->isHidden();
        r.enabled = radio->isEnabled();
        r.radio = radio->text();
        const QLabel* label = view.GetAccessorySerialNoLabel(row);
        r.serial = label->text();
        r.id = view.GetAccessoryIdEdit(row)->text().trimmed();
    }
    for (int i = 0; i < ui.m_cmbPupilAperture->count(); ++i)
        seen.apertures << ui.m_cmbPupilAperture->itemText(i);
    // Comes last because it changes the page shown.
    Shoot(view, "en", seen);
}

// Drives the program from inside like a user. Queued signals raise the counters, the steps wait
// for the counters and the dialog's state, and each step's action then reads the dialog or presses
// something that leads to the next signal.
class Road : public QObject {
public:
    Road(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, Observed& seen)
        : creator(std::move(creator)), seen(seen), driver(seen.stuck)
    {
        auto* signals_ = static_cast<StoreSignals*>(store.get());
        // Queued slots run from the event loop, after the code that raised the signal has
        // returned, so the counters do not change in the middle of it.
        constexpr auto queued = Qt::QueuedConnection;
        connect(signals_, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString&, App::UserDialogType,
                       App::UserDialogResponseConfig buttons) {
                    // Boxes without buttons ask nothing and are left out. Any other box is
                    // unexpected on this road and makes the test fail.
                    if (buttons != App::UserDialogResponseConfig::NoButtons)
                        this->seen.questions << message;
                },
                queued);
        connect(signals_, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++connected; }, queued);
        connect(signals_, &StoreSignals::broadcast_OpenInstrumentUtility, this, [this] { ++opened; }, queued);
        connect(signals_, &StoreSignals::broadcast_CloseInstrumentUtility, this, [this] { ++closed; }, queued);
        connect(signals_, &StoreSignals::broadcast_UpdatedACCSettingInfo, this, [this] { ++accFilled; }, queued);
        // Starts only after the connections are made, so that no signal caused by a step is
        // missed.
        driver.Drive(Steps());
    }

private:
    // The counters are never reset, so the second opening needs a count of 2; a plain "was opened"
    // would be true from the first one. Waiting for accFilled as well keeps the rows from being
    // read before they are filled.
    bool DialogShown(int openings) const
    {
        const ::InstrumentUtilityView* view = TheUtilityDialog();
        return opened >= openings && accFilled >= openings && view && view->isVisible();
    }
    // The dialog has to exist and be hidden, so this relies on closing it without deleting it.
    bool DialogClosed(int closings) const
    {
        const ::InstrumentUtilityView* view = TheUtilityDialog();
        return closed >= closings && view && !view->isVisible();
    }

    void OpenAndClose(std::vector<Step>& road, const QString& what, const std::function<void()>& use)
    {
        // Numbered while the road is being planned, not while it runs: English gets 1, Japanese 2
        // and Chinese 3. The steps hold the number by value, because openings is already 3 when
        // the first of them runs.
        const int opening = ++openings;
        // Shared, so that copies of the step's function work on the same press and not each on its
        // own.
        auto press = std::make_shared<RepeatedPress>([this] { creator->UserMainWindowPressedInstrumentUtilityButton(); });
        road.push_back({what + QStringLiteral(" opened"), [this, press, opening] { return press->Until(DialogShown(opening)); },
                        [use] {
                            // The dialog is used while it is still open, and its close button is
                            // pressed in the same action.
                            use();
                            TheUtilityDialog()->ui->m_btnClose->click();
                        }});
        // Has no action of its own; it holds back the next opening until this closing is complete.
        road.push_back({what + QStringLiteral(" closed"), [this, opening] { return DialogClosed(opening); }, nullptr});
    }

    std::vector<Step> Steps()
    {
        std::vector<Step> road;
        road.push_back({QStringLiteral("connected"), [this] { return connected >= 1; }, nullptr});
        // The rows are read in this first round only; the later rounds just take pictures.
        OpenAndClose(road, QStringLiteral("utility"), [this] { Read(*TheUtilityDialog(), seen); });
        // Opened again in Japanese and in Chinese, so that the operation fills the tab in that language.
        for (const auto& language : {DialogTest::shotLanguages[1], DialogTest::shotLanguages[2]}) {
            // Ready at once. The language changes between a closing and the next opening, so the
            // dialog is never open during the change.
            road.push_back({QLatin1String(language.name), [] { return true; },
                            [language] { DialogTest::UseShotLanguage(language.language); }});
            OpenAndClose(road, QStringLiteral("utility ") + QLatin1String(language.name),
                         [this, language] { Shoot(*TheUtilityDialog(), language.name, seen); });
        }
        // Undoes the change to Chinese before the program is closed.
        road.push_back({QStringLiteral("en"), [] { return true; }, [] { DialogTest::UseShotLanguage(App::English); }});
        road.push_back({QStringLiteral("exit"), [] { return true; },
                        [this] { creator->UserMainWindowPressedCloseButton(); }});
        return road;
    }

    std::shared_ptr<IActionCreator> creator;
    Observed& seen;
    StepDriver driver;
    int connected = 0;
    int opened = 0;
    int closed = 0;
    int accFilled = 0;
    int openings = 0;
};

Observed RunWithAccessories()
{
    Observed seen;
    const ProgramRunFolders folders(QStringLiteral("e2e_accessory_rows_tests"));
    // ADD_FAILURE records the error without leaving the function, which an ASSERT could not do
    // here because the function returns a value.
    if (!folders.Ok()) {
        ADD_FAILURE() << folders.error.toStdString();
        return seen;
    }
    vqsim::SimulatorOptions options;
    options.timeFactor = 0.05;
    vqsim::ApplyModel("VQ-7700", options);
    // Set after ApplyModel, so it stands whatever that call writes into the options.
    options.accessoryData = true;
    vqsim::Simulator sim(options);
    vqsim::SysrootLayout layout;
    std::string error;
    // The simulator has to start first, because the layout is given its SlavePath. If the start
    // fails, Create is not called and error still holds the simulator's message.
    if (!sim.Start(&error)
        || !layout.Create(folders.root.toStdString(), options.identity, sim.SlavePath(), vqsim::LayoutOptions{}, error)) {
        ADD_FAILURE() << "simulator: " << error;
        return seen;
    }
    // The program runs in this process, so it sees the variable set here. It is removed after the
    // run, so that later tests in the process do not inherit it.
    qputenv("VQX_SYSROOT", QFile::encodeName(folders.root));

    seen.exitCode = RunLumivoWithRoad<Road>("e2e_accessory_rows_tests", seen);
    sim.Stop();
    qunsetenv("VQX_SYSROOT");
    return seen;
}

TEST(AccessoryRowsEndToEnd, RowsOfTheInstrumentsAccessoriesAreEnabledWithTheirSerialNumbersAndIds)
{
    const Observed seen = RunWithAccessories();
    // Checked first and fatally, since a road that stopped early may have read no rows. The boxes
    // seen are printed too, as they may tell why it stopped.
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString() << "\n"
                                      << seen.questions.join(u'\n').toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_TRUE(seen.questions.isEmpty()) << seen.questions.join(u'\n').toStdString();

    const struct {
        int row;
        const vqsim::StockAccessory& accessory;
    } expected[] = {
        {1, vqsim::kStockNd10}, {2, vqsim::kStockNd100}, {3, vqsim::kStockCloseupLens}, {4, vqsim::kStockIlluminance}};
    for (const auto& e : expected) {
        SCOPED_TRACE("row " + std::to_string(e.row));
        // Ends the test if the row was not read, because at() would throw on a missing key.
        ASSERT_EQ(seen.rows.count(e.row), 1u);
        const Row& r = seen.rows.at(e.row);
        EXPECT_TRUE(r.visible);
        EXPECT_TRUE(r.enabled) << r.radio.toStdString();
        EXPECT_EQ(r.serial, QLatin1String(e.accessory.serialNumber));
        EXPECT_EQ(r.id, QLatin1String(e.accessory.id));
    }
    // Pupil apertures: the two the instrument holds are offered, the first one shown.
    ASSERT_EQ(seen.rows.count(5), 1u);
    const Row& pupil = seen.rows.at(5);
    EXPECT_TRUE(pupil.visible);
    EXPECT_TRUE(pupil.enabled);
    // The whole list is compared, so a missing, doubled or reordered aperture fails.
    EXPECT_EQ(seen.apertures, (QStringList{"01", "02"}));
    EXPECT_EQ(pupil.serial, QLatin1String(vqsim::kStockPupilApertures[0].serialNumber));
    EXPECT_EQ(pupil.id, QLatin1String(vqsim::kStockPupilApertures[0].id));
    // One picture from Read in English and one from each of the two later rounds.
    EXPECT_EQ(seen.screenshots.size(), 3) << seen.screenshots.join(u'\n').toStdString();
}

} // namespace
