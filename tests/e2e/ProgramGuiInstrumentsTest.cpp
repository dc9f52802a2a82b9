// Two simulated instruments in one device tree, a VQ-7700 and a VQ-5500, and the program switched
// from one to the other with the main window's instrument button, its question and the selection
// dialog, as a person does it: the list measured with one instrument is erased when the user
// agreed to it, and an instrument is told from the other by its model even when both carry the
// same serial number.
#include "ProgramGuiRoad.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kChangeQuestion =
    "If you change the instrument, the existing measurement data will be erased. Continue?";

// What one switch of instrument showed.
struct Switch {
    QString question;           // the box before the dialog, empty when none was asked
    QString preselected;        // the dialog's row when it opened
    int rowsAfter = -1;         // the list's rows once the new instrument is connected
    QString deviceButton;       // the main window's instrument button then
};

struct Journey {
    std::vector<Switch> switches;
    int rowsBefore = -1;
    QString offeredName;        // the name the Save dialog offered
    QByteArray csv;
};

Journey journey;

QComboBox* SelectionCombo()
{
    SelectDeviceDialogView* dialog = Shown<SelectDeviceDialogView>();
    return dialog && dialog->DeviceCombo()->count() >= 2 ? dialog->DeviceCombo() : nullptr;
}

// Picks the row of `product` with the keys and presses OK.
void ChooseInSelection(Road& r, const QString& product, const QString& shot)
{
    SelectDeviceDialogView* dialog = Shown<SelectDeviceDialogView>();
    QComboBox* combo = dialog->DeviceCombo();
    int row = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(product + u' '))
            row = i;
    ChooseIndexByKeys(combo, row);
    r.Shot(dialog, shot);
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
}

void AddMeasurements(Road& r, std::vector<Step>& road, int rows)
{
    for (int n = 1; n <= rows; ++n) {
        road.push_back({QStringLiteral("measure %1").arg(n), [&r] { return r.MeasureEnabled(); },
                        [&r] { r.ClickMeasure(); }});
        road.push_back({QStringLiteral("row %1 listed").arg(n), [&r, n] { return Rows() >= n && r.MeasureEnabled(); }, {}});
    }
}

// The instrument button, Yes to the question when there is one, `product` chosen in the dialog, and
// the connection to it; `connections` counts the connections made by then.
void AddSwitch(Road& r, std::vector<Step>& road, const QString& product, int connections, const QString& tag)
{
    road.push_back({tag + QStringLiteral(": instrument button"), [&r] { return r.MeasureEnabled(); }, [] {
                        journey.switches.emplace_back();
                        QTest::mouseClick(MainForm()->m_btnSelectDevice, Qt::LeftButton);
                    }});
    road.push_back({tag + QStringLiteral(": question or dialog"),
                    [] {
                        if (MessageBoxView* box = Shown<MessageBoxView>(); box && box->Button1()->isVisible())
                            return true;
                        return SelectionCombo() != nullptr;
                    },
                    [&r, tag] {
                        if (MessageBoxView* box = Shown<MessageBoxView>(); box && box->Button1()->isVisible()) {
                            journey.switches.back().question = BoxText(box);
                            r.Shot(box, tag + QStringLiteral("_question"));
                            QTest::mouseClick(box->Button1(), Qt::LeftButton); // Yes
                        }
                    }});
    road.push_back({tag + QStringLiteral(": dialog"), [] { return SelectionCombo() != nullptr; }, [&r, product, tag] {
                        journey.switches.back().preselected = SelectionCombo()->currentText();
                        ChooseInSelection(r, product, tag + QStringLiteral("_instrument_select"));
                    }});
    road.push_back({tag + QStringLiteral(": connected"),
                    [&r, connections] { return r.seen.connected >= connections && r.MeasureEnabled(); }, [&r, tag] {
                        journey.switches.back().rowsAfter = Rows();
                        journey.switches.back().deviceButton = MainForm()->m_btnSelectDevice->text();
                        r.Shot(TheMainWindow(), tag + QStringLiteral("_main_window"));
                    }});
}

void AddStart(Road& r, std::vector<Step>& road)
{
    road.push_back({QStringLiteral("instrument selection at the start"), [] { return SelectionCombo() != nullptr; },
                    [&r] { ChooseInSelection(r, QStringLiteral("VQ-7700"), QStringLiteral("en_start_instrument_select")); }});
    AddConnection(r, road);
}

// Two rows with the VQ-7700, then the VQ-5500 (one row, saved to CSV), then the VQ-7700 again.
std::vector<Step> ChangeRoad(Road& r)
{
    std::vector<Step> road;
    AddStart(r, road);
    AddMeasurements(r, road, 2);
    road.push_back({QStringLiteral("two rows"), [] { return true; }, [] { journey.rowsBefore = Rows(); }});
    AddSwitch(r, road, QStringLiteral("VQ-5500"), 2, QStringLiteral("en_to_vq5500"));
    AddMeasurements(r, road, 1);
    const QString csvPath = r.shots + QStringLiteral("/list.csv");
    road.push_back({QStringLiteral("save pressed"), [] { return MainForm()->m_btnSaveToCsv->isEnabled(); },
                    [] { QTest::mouseClick(MainForm()->m_btnSaveToCsv, Qt::LeftButton); }});
    road.push_back({QStringLiteral("save dialog"), [] { return OpenFileDialog() != nullptr; }, [csvPath] {
                        if (auto* name = OpenFileDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                            journey.offeredName = name->text();
                        ChooseInFileDialog(csvPath);
                    }});
    road.push_back({QStringLiteral("saved"), [csvPath] { return QFile::exists(csvPath) && OpenFileDialog() == nullptr; },
                    [csvPath] { journey.csv = ReadAll(csvPath); }});
    AddSwitch(r, road, QStringLiteral("VQ-7700"), 3, QStringLiteral("en_to_vq7700"));
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

// Both instruments carry 10000001: the connected VQ-7700 is preselected, and the VQ-5500 chosen
// is connected.
std::vector<Step> SameSerialRoad(Road& r)
{
    std::vector<Step> road;
    AddStart(r, road);
    AddSwitch(r, road, QStringLiteral("VQ-5500"), 2, QStringLiteral("en_same_serial"));
    AddQuit(r, road, QStringLiteral("en_quit_question"));
    return road;
}

// Both models in one device tree; the suites run one after the other, so they share what was seen.
class BothModelsGui : public ::testing::Test {
protected:
    // Runs `build` with a simulated VQ-5500 of `serial` beside the run's VQ-7700 (10000001).
    static void Run(const QString& caseName, const RoadBuilder& build, const char* serial)
    {
        journey = {};
        vqsim::SimulatorOptions options;
        vqsim::ApplyModel("VQ-5500", options);
        options.identity.serialNumber = serial;
        options.timeFactor = 0.05;
        vqsim::Simulator modelB(options);
        vqsim::SysrootLayout layout;
        std::string error;
        RunRoad(caseName, seen, build, [&](SimulatedInstrumentRun& run) {
            vqsim::LayoutOptions second;
            second.ttyIndex = 1; // beside the VQ-7700 on ttyACM0
            if (!modelB.Start(&error)
                || !layout.Create(run.folders.root.toStdString(), options.identity, modelB.SlavePath(), second, error))
                ADD_FAILURE() << "model B: " << error;
        });
        modelB.Stop();
        trip = journey;
    }
    static Seen seen;
    static Journey trip;
};
Seen BothModelsGui::seen;
Journey BothModelsGui::trip;

class InstrumentChangeGui : public BothModelsGui {
protected:
    static void SetUpTestSuite() { Run(QStringLiteral("gui-instrument-change"), ChangeRoad, "20000002"); }
};

class SameSerialGui : public BothModelsGui {
protected:
    static void SetUpTestSuite() { Run(QStringLiteral("gui-same-serial"), SameSerialRoad, "10000001"); }
};

TEST_F(InstrumentChangeGui, YesToTheQuestionErasesTheListOfTheOtherModelBothWays)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(trip.rowsBefore, 2);
    ASSERT_EQ(trip.switches.size(), 2u);
    const char* const models[] = {"VQ-5500", "VQ-7700"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(models[i]);
        const Switch& s = trip.switches[i];
        EXPECT_EQ(s.question.toStdString(), kChangeQuestion);
        EXPECT_TRUE(s.deviceButton.startsWith(QLatin1String(models[i]))) << s.deviceButton.toStdString();
        EXPECT_EQ(s.rowsAfter, 0);
    }
    // The file holds the VQ-5500's one row under the header, and its name is that instrument's.
    EXPECT_TRUE(trip.offeredName.contains(QStringLiteral("20000002"))) << trip.offeredName.toStdString();
    EXPECT_EQ(trip.csv.count('\n') + (trip.csv.endsWith('\n') ? 0 : 1), 2) << trip.csv.toStdString();
}

TEST_F(SameSerialGui, TheConnectedModelIsPreselectedAndTheOtherOfTheSameSerialNumberIsConnected)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    ASSERT_EQ(trip.switches.size(), 1u);
    const Switch& s = trip.switches[0];
    EXPECT_TRUE(s.question.isEmpty()) << s.question.toStdString(); // nothing measured
    EXPECT_EQ(s.preselected.toStdString(), "VQ-7700 - 10000001");
    EXPECT_TRUE(s.deviceButton.startsWith(QStringLiteral("VQ-5500"))) << s.deviceButton.toStdString();
}

} // namespace
