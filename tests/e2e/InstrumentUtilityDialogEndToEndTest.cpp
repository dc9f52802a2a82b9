// The whole program in this process with a simulated VQ-7700 and a simulated VQ-5500 in one device
// tree: the program connects to each in turn through the instrument selection, the instrument
// utility is opened on each, every tab shows what the operation filled in, and the dialog's Close
// button hides it. The six tabs are grabbed for each model in English, Japanese and Chinese
// ($LUMIVO_SCREENSHOT_DIR, or build/screenshots/e2e-utility-dialog) for a look by eye.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "ProgramRunFolders.h"
#include "RunWithRoad.h"
#include "RepeatedPress.h"
#include "StepDriver.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"
#include "ui_InstrumentUtilityView.h"
#include "views/DialogTestSupport.h"
#include "views/InstrumentUtilityView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the dialog showed for one instrument.
struct Shown {
    QString product, version, serial;          // Info tab
    QString cmf, whitePoint, luminanceUnit;    // Data Utility tab
    QStringList speedModes;                    // the rows of the speed-mode list not hidden
    bool angleEnabled = false;
    int angles = 0;
    std::vector<bool> idEditsEnabled;          // ND 10, ND 100, close-up
    std::vector<bool> deletesEnabled;          // ND 10, ND 100, close-up
    QStringList baudRates;
    int setupItemsFilled = 0;                  // combos of the Setup tab with items
    int userCalibChannels = 0;
    QStringList accessoryRadios;               // texts of the visible accessory radios
    // Starts at the value the test rejects, so a record that was never read from a dialog cannot
    // pass the check on Apply.
    bool applyEnabled = true;
    QStringList screenshots;
};

// The record of one run. The road fills it through a reference while the program runs, and the
// test reads it once the program has ended, so it must outlive the road.
struct Observed {
    int exitCode = -1;
    // Handed to the step driver by reference; the test takes any text here as the wait at which
    // the road stopped.
    QString stuck;
    QStringList questions;                     // boxes with buttons
    std::vector<std::vector<std::string>> listedProducts; // each device list the selection was given
    // The key is the name the road asked for, not the one the Info tab showed, so the test can
    // still compare the two.
    std::map<std::string, Shown> shown;        // by product name
    int hiddenAfterClose = 0;
};

::InstrumentUtilityView* TheUtilityDialog()
{
    // Hidden top-level widgets are searched too, so a closed dialog is still found and can be
    // asked whether it is visible. The result is null while no such dialog exists.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<::InstrumentUtilityView*>(widget))
            return view;
    return nullptr;
}

// Hidden rows still count in count(), so the rows are asked one by one. A combo whose popup is not
// a QListView has no rows to ask about and returns all its items.
QStringList VisibleItems(const QComboBox* box)
{
    QStringList items;
    const auto* list = qobject_cast<const QListView*>(box->view());
    for (int i = 0; i < box->count(); ++i)
        if (!list || !list->isRowHidden(i))
            items << box->itemText(i);
    return items;
}

// Grabs the six tabs in the language shown; the tabs are switched with the tab widget's signals
// blocked, so no tab action reaches the operation, and the first tab is current again afterwards.
void Shoot(::InstrumentUtilityView& view, const QString& model, const char* language, Shown& s)
{
    Ui::InstrumentUtilityView& ui = *view.ui;
    const QString folder = DialogTest::ScreenshotFolder("e2e-utility-dialog");
    // In the order of the tab indices, since the index picks the name. Tab 0 of the VQ-7700 in
    // English becomes vq7700_en_0_meas_setting.png.
    const char* const tabNames[] = {"meas_setting", "acc_setting", "user_calib", "setup", "data_utility", "info"};
    const QString modelName = QString(model).remove(u'-').toLower();
    // Only the tab widget's own signals are held back; its inner tab bar and page stack still
    // work, so the page does change. The block lasts until the function returns, which covers the
    // switch back to the first tab as well.
    const QSignalBlocker quiet(ui.tabWidget);
    for (int tab = 0; tab < 6; ++tab) {
        ui.tabWidget->setCurrentIndex(tab);
        // Delivers the events the switch has posted, such as layout requests, so that the grab
        // shows the page laid out.
        QCoreApplication::sendPostedEvents();
        const QString path = folder + QStringLiteral("/%1_%2_%3_%4.png")
                                          .arg(modelName, QLatin1String(language))
                                          .arg(tab)
                                          .arg(QLatin1String(tabNames[tab]));
        // A picture that could not be written is not listed, so the test's count of screenshots
        // falls short.
        if (view.grab().save(path))
            s.screenshots << path;
    }
    ui.tabWidget->setCurrentIndex(0);
}

// Reads what the dialog shows and grabs its tabs in English.
Shown Read(::InstrumentUtilityView& view, const QString& model)
{
    Ui::InstrumentUtilityView& ui = *view.ui;
    Shown s;
    s.product = ui.m_editType->text();
    s.version = ui.m_editVersion->text();
    s.serial = ui.m_editSerialNo->text();
    s.cmf = ui.m_editCmf->text();
    s.whitePoint = ui.m_editWhitePoint->text();
    s.luminanceUnit = ui.m_editLuminanceUnit->text();
    s.speedModes = VisibleItems(ui.m_cmbInstSpeedMode);
    s.angleEnabled = ui.m_cmbInstAngle->isEnabled();
    s.angles = ui.m_cmbInstAngle->count();
    // Rows 1 to 3 are ND 10, ND 100 and close-up, the order in which the test compares the flags.
    for (int row = 1; row <= 3; ++row)
        s.idEditsEnabled.push_back(view.GetAccessoryIdEdit(row)->isEnabled());
    // The casts give the braced list one element type, whatever the classes of the buttons.
    for (QWidget* button : {static_cast<QWidget*>(ui.m_btnND10DeleteCalib), static_cast<QWidget*>(ui.m_btnND100DeleteCalib),
                            static_cast<QWidget*>(ui.m_btnCloseupDeleteCalib)})
        s.deletesEnabled.push_back(button->isEnabled());
    s.baudRates = VisibleItems(ui.m_cmbBaudRate);
    // Page 3 is the Setup tab. Each combo with at least one item adds one, however many items it
    // holds.
    for (const QComboBox* box : ui.tabWidget->widget(3)->findChildren<QComboBox*>())
        s.setupItemsFilled += box->count() > 0 ? 1 : 0;
    s.userCalibChannels = ui.m_cmbUserCalibChannel->count();
    // isHidden() is true only for a radio hidden itself. isVisible() would also be false for every
    // radio on a page that is not the current one.
    for (QRadioButton* radio : {ui.m_radioNone, ui.m_radioND10, ui.m_radioND100, ui.m_radioCloseup, ui.m_radioIlluminance,
                                ui.m_radioPupilAperture})
        if (!radio->isHidden())
            s.accessoryRadios << radio->text();
    s.applyEnabled = ui.m_btnApply->isEnabled();

    // Comes after the readings, so they describe the dialog as it opened, before its tabs are
    // switched. These are the first six pictures of the model.
    Shoot(view, model, "en", s);
    return s;
}

// Drives the program through both instruments. Signals from the store only raise counters or
// replace the device list; the steps compare these with the number they wait for and then act
// through the creator or the dialog.
class Road : public QObject {
public:
    Road(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, Observed& seen)
        : creator(std::move(creator)), seen(seen), driver(seen.stuck)
    {
        auto* signals_ = static_cast<StoreSignals*>(store.get());
        // Queued slots run from the event loop of the road's own thread, wherever the signal was
        // emitted, so the counters and lists need no lock.
        constexpr auto queued = Qt::QueuedConnection;
        connect(signals_, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString&, App::UserDialogType,
                       App::UserDialogResponseConfig buttons) {
                    // Boxes without buttons need no answer and are left out; any other box ends up
                    // in a list the test expects to be empty. The constructor's parameter hides
                    // the member of the same name, hence this->.
                    if (buttons != App::UserDialogResponseConfig::NoButtons)
                        this->seen.questions << message;
                },
                queued);
        connect(signals_, &StoreSignals::broadcast_UpdateDeviceList, this,
                [this](std::vector<App::DeviceInfo> list, App::DeviceInfo) {
                    // Only the newest list is kept for choosing from, while the record gathers the
                    // products of every list received.
                    devices = std::move(list);
                    std::vector<std::string> products;
                    for (const App::DeviceInfo& device : devices)
                        products.push_back(device.description.productName);
                    this->seen.listedProducts.push_back(products);
                },
                queued);
        // Counters rather than flags, because these events recur: the road waits for two
        // selections, two connections and six openings and closings.
        connect(signals_, &StoreSignals::broadcast_ShowDialog_DeviceSelection, this, [this] { ++selections; }, queued);
        connect(signals_, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++connected; }, queued);
        connect(signals_, &StoreSignals::broadcast_OpenInstrumentUtility, this, [this] { ++opened; }, queued);
        connect(signals_, &StoreSignals::broadcast_CloseInstrumentUtility, this, [this] { ++closed; }, queued);
        // Last in the constructor: the signals are connected by now, and all members, including
        // those declared after the driver, are initialised before the steps that use them are
        // built.
        driver.Drive(Steps());
    }

private:
    // Picks the listed instrument of the model and confirms the selection.
    void Choose(const char* product)
    {
        // The program is given its own copy of the entry. If no product matches, nothing is
        // selected and only OK is pressed.
        for (const App::DeviceInfo& device : devices)
            if (device.description.productName == product)
                creator->UserInstSelectDialogChangedSelectInstrumentItem(std::make_shared<App::DeviceInfo>(device));
        creator->UserMessageDialogPressedOk();
    }
    // Both the count and the visibility are needed: the count ties the answer to this opening, and
    // the signal may arrive before the window shows. The parameter hides the member of the same
    // name, which already stands at 6 when the steps run.
    bool DialogShown(int openings) const
    {
        const ::InstrumentUtilityView* view = TheUtilityDialog();
        return opened >= openings && view && view->isVisible();
    }
    // The dialog has to exist and be hidden; one that was destroyed would not count as closed.
    bool DialogClosed(int closings) const
    {
        const ::InstrumentUtilityView* view = TheUtilityDialog();
        return closed >= closings && view && !view->isVisible();
    }

    // Opens the dialog, lets `use` look at it, closes it with its Close button; `openings` counts
    // the dialogs opened so far.
    void OpenAndClose(std::vector<Step>& road, const QString& what, const std::function<void()>& use)
    {
        // Numbered while the road is built, not while it runs, and captured by value: the VQ-7700
        // gets openings 1 to 3, the VQ-5500 gets 4 to 6. The same number serves for the closing,
        // as each opening is closed before the next.
        const int opening = ++openings;
        // Shared, because the condition that uses it is copied into the step and runs long after
        // this function has returned.
        auto press = std::make_shared<RepeatedPress>([this] { creator->UserMainWindowPressedInstrumentUtilityButton(); });
        road.push_back({what + QStringLiteral(" opened"), [this, press, opening] { return press->Until(DialogShown(opening)); },
                        [use] {
                            // The look comes before the click, since the dialog is hidden
                            // afterwards. The click goes to the dialog's real button, so its own
                            // connection is tested too.
                            use();
                            TheUtilityDialog()->ui->m_btnClose->click();
                        }});
        road.push_back({what + QStringLiteral(" closed"), [this, opening] { return DialogClosed(opening); },
                        [this] { ++seen.hiddenAfterClose; }});
    }

    // The model's dialog read in English, then opened again in Japanese and in Chinese (the texts
    // loaded as a language change loads them, so that the operation fills the tabs in that language).
    void VisitUtility(std::vector<Step>& road, const char* product)
    {
        const QString model = QString::fromLatin1(product);
        // The English visit creates the model's record; the later visits only add their pictures
        // to it, so it has to come first. The captured pointer stays valid because the callers
        // pass string literals.
        OpenAndClose(road, model + QStringLiteral(" utility"),
                     [this, product] { seen.shown[product] = Read(*TheUtilityDialog(), QString::fromLatin1(product)); });
        for (const auto& language : {DialogTest::shotLanguages[1], DialogTest::shotLanguages[2]}) {
            // A step of its own, so that the language changes at its turn in the road and not
            // while the list is built. It falls between a closing and the next opening, because
            // the tabs are filled when the dialog opens.
            road.push_back({model + QStringLiteral(" ") + QLatin1String(language.name), [] { return true; },
                            [language] { DialogTest::UseShotLanguage(language.language); }});
            OpenAndClose(road, model + QStringLiteral(" utility ") + QLatin1String(language.name), [this, product, language] {
                Shoot(*TheUtilityDialog(), QString::fromLatin1(product), language.name, seen.shown[product]);
            });
        }
        // Back to English, so that the next model is read in English and the program ends in it.
        road.push_back({model + QStringLiteral(" en"), [] { return true; },
                        [] { DialogTest::UseShotLanguage(App::English); }});
    }

    // Only builds the list; nothing happens until the driver runs it. Each model takes nine steps:
    // two for the English visit, three for each further language and one to return to English.
    std::vector<Step> Steps()
    {
        std::vector<Step> road;
        // The first selection appears without a press. The list arrives by a signal of its own, so
        // the step also waits for both instruments to be in it before choosing.
        road.push_back({QStringLiteral("first selection"), [this] { return selections >= 1 && devices.size() == 2; },
                        [this] { Choose("VQ-7700"); }});
        road.push_back({QStringLiteral("VQ-7700 connected"), [this] { return connected >= 1; }, nullptr});
        VisitUtility(road, "VQ-7700");
        // This selection has to be asked for with the button, and the count must reach 2 because
        // the first one has already raised it to 1.
        road.push_back({QStringLiteral("second selection"),
                        [this] { return selectAgain.Until(selections >= 2) && devices.size() == 2; },
                        [this] { Choose("VQ-5500"); }});
        road.push_back({QStringLiteral("VQ-5500 connected"), [this] { return connected >= 2; }, nullptr});
        VisitUtility(road, "VQ-5500");
        road.push_back({QStringLiteral("exit"), [] { return true; },
                        [this] { creator->UserMainWindowPressedCloseButton(); }});
        return road;
    }

    std::shared_ptr<IActionCreator> creator;
    // Declared before the driver, which is initialised from its text.
    Observed& seen;
    StepDriver driver;
    std::vector<App::DeviceInfo> devices;
    int selections = 0;
    int connected = 0;
    int opened = 0;
    int closed = 0;
    int openings = 0;
    RepeatedPress selectAgain{[this] { creator->UserMainWindowPressedInstrumentSelectionButton(); }};
};

// The members' order matters: the simulators are built from the options above them, and the device
// trees are taken down before the simulators.
struct SimulatedPair {
    static vqsim::SimulatorOptions Options(const char* model, const char* serial)
    {
        vqsim::SimulatorOptions options;
        options.timeFactor = 0.05;
        vqsim::ApplyModel(model, options);
        // Set after the model is applied, so this serial number stands whatever the model fills
        // in. The two numbers differ, which lets the test tell whose data a dialog shows.
        options.identity.serialNumber = serial;
        return options;
    }
    vqsim::SimulatorOptions optionsA = Options("VQ-7700", "10000001");
    vqsim::SimulatorOptions optionsB = Options("VQ-5500", "20000002");
    vqsim::Simulator simA{optionsA};
    vqsim::Simulator simB{optionsB};
    vqsim::SysrootLayout layoutA;
    vqsim::SysrootLayout layoutB;
};

// Sets up both instruments, runs the program to its end and returns what was seen. When the setup
// fails, the record keeps its exit code of -1, which the test rejects as well.
Observed RunBothInstruments()
{
    Observed seen;
    // Declared before the pair, so the folder object outlives the device trees created under its
    // root.
    const ProgramRunFolders folders(QStringLiteral("e2e_utility_dialog_tests"));
    if (!folders.Ok()) {
        // ADD_FAILURE records the failure and goes on, which is needed here: the fatal checks can
        // only be used in functions returning void.
        ADD_FAILURE() << folders.error.toStdString();
        return seen;
    }
    SimulatedPair pair;
    std::string error;
    if (!pair.simA.Start(&error) || !pair.simB.Start(&error)) {
        ADD_FAILURE() << "simulator: " << error;
        return seen;
    }
    // Both trees share one root, so the second instrument takes its own tty index beside the
    // first, which keeps the default.
    vqsim::LayoutOptions second;
    second.ttyIndex = 1;
    if (!pair.layoutA.Create(folders.root.toStdString(), pair.optionsA.identity, pair.simA.SlavePath(),
                             vqsim::LayoutOptions{}, error)
        || !pair.layoutB.Create(folders.root.toStdString(), pair.optionsB.identity, pair.simB.SlavePath(), second,
                                error)) {
        ADD_FAILURE() << "device tree: " << error;
        return seen;
    }
    // Set before the program starts and removed after it ends, so that later tests in the same
    // process do not see this device tree.
    qputenv("VQX_SYSROOT", QFile::encodeName(folders.root));

    seen.exitCode = RunLumivoWithRoad<Road>("e2e_utility_dialog_tests", seen);
    pair.simA.Stop();
    pair.simB.Stop();
    qunsetenv("VQX_SYSROOT");
    return seen;
}

// Matches part of an item, with upper and lower case distinct. An empty list gives false, so a
// test for absence also needs a check that the list has items.
bool AnyContains(const QStringList& items, const QString& part)
{
    for (const QString& item : items)
        if (item.contains(part))
            return true;
    return false;
}

TEST(InstrumentUtilityDialogEndToEnd, BothModelsFillEveryTabAndCloseHidesTheDialog)
{
    const Observed seen = RunBothInstruments();
    // Fatal, because a road that stopped midway leaves a partial record and the later checks would
    // only add noise.
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString() << "\n"
                                      << seen.questions.join(u'\n').toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_TRUE(seen.questions.isEmpty()) << seen.questions.join(u'\n').toStdString();
    ASSERT_GE(seen.listedProducts.size(), 2u);
    for (const auto& listed : seen.listedProducts)
        EXPECT_EQ(listed.size(), 2u);
    // Two models, each closed in three languages.
    EXPECT_EQ(seen.hiddenAfterClose, 6);
    // These guard the at() calls below, which would throw for a model that was never read.
    ASSERT_EQ(seen.shown.count("VQ-7700"), 1u);
    ASSERT_EQ(seen.shown.count("VQ-5500"), 1u);

    const Shown& a = seen.shown.at("VQ-7700");
    const Shown& b = seen.shown.at("VQ-5500");
    for (const auto* s : {&a, &b}) {
        SCOPED_TRACE(s->product.toStdString());
        EXPECT_FALSE(s->version.isEmpty());
        EXPECT_FALSE(s->cmf.isEmpty());
        EXPECT_FALSE(s->whitePoint.isEmpty());
        EXPECT_FALSE(s->luminanceUnit.isEmpty());
        EXPECT_FALSE(s->speedModes.isEmpty());
        EXPECT_GT(s->angles, 0);
        EXPECT_GT(s->setupItemsFilled, 0);
        EXPECT_GT(s->userCalibChannels, 0);
        EXPECT_FALSE(s->accessoryRadios.isEmpty());
        EXPECT_FALSE(s->applyEnabled);
        // Six tabs in three languages: six pictures from the reading and six from each of the two
        // further visits.
        EXPECT_EQ(s->screenshots.size(), 18) << s->screenshots.join(u'\n').toStdString();
    }
    EXPECT_EQ(a.product, QStringLiteral("VQ-7700"));
    EXPECT_EQ(a.serial, QStringLiteral("10000001"));
    EXPECT_EQ(b.product, QStringLiteral("VQ-5500"));
    EXPECT_EQ(b.serial, QStringLiteral("20000002"));
    EXPECT_EQ(b.version, QStringLiteral("3.01.0000"));

    // Model A: SUPER-FAST modes and a controllable angle (its simulator holds no accessory data, so
    // its ID edits and Delete buttons show nothing here).
    EXPECT_TRUE(AnyContains(a.speedModes, QStringLiteral("SUPER-FAST"))) << a.speedModes.join(u',').toStdString();
    EXPECT_TRUE(a.angleEnabled);

    // Model B: none of these.
    EXPECT_FALSE(AnyContains(b.speedModes, QStringLiteral("SUPER-FAST"))) << b.speedModes.join(u',').toStdString();
    EXPECT_FALSE(b.angleEnabled);
    // In the order ND 10, ND 100, close-up.
    EXPECT_EQ(b.idEditsEnabled, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(b.deletesEnabled, (std::vector<bool>{false, false, false}));
    // The whole list is compared, order included, and rows hidden in the combo would be absent
    // from it.
    EXPECT_EQ(b.baudRates, (QStringList{"115200bps", "57600bps", "38400bps", "19200bps", "9600bps", "4800bps", "2400bps", "1200bps",
                           "600bps"}))
        << b.baudRates.join(u',').toStdString();
}

} // namespace
