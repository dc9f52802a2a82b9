// The program in each interface language, as the user manual shows it: a simulated VQ-7700 and a
// simulated VQ-5500 attached, the instrument selection, an interval series, a graph's menu, the
// settings dialogs, the instrument utility and the About dialog, each grabbed to
// build/screenshots/gui-manual/<language>_<window>.png (tools/doc-pictures.sh copies them into the
// manual and the README), and the Manual button pressed in each language.
#include "ProgramGuiRoad.h"

#include "views/InstrumentUtilityView.h"
#include "views/MeasureSettingView.h"
#include "views/ProgressBarWindowView.h"
#include "views/SoftwareInformationView.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's viewer of local files.
class Viewer : public QObject {
    Q_OBJECT
public:
    // Kept in the order the URLs arrive, because the test compares the whole list with the manuals
    // in the order English, Japanese, Chinese.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name as a string, so it must stay a slot taking one QUrl;
    // a rename is not noticed at compile time.
    void Open(const QUrl& url) { opened << url; }
};

// Points at the local Viewer of ManualGui::SetUpTestSuite while the program runs there, and is
// null otherwise. Only the steps of ManualRoad may read it.
Viewer* viewer = nullptr;

// A popup menu is a top-level widget of its own, not found through the main window. Null means no
// menu is on screen, which the tour uses to wait for the menu both to appear and to go.
QMenu* ShownMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Opens a dialog with its main-window button, grabs it once shown and closes it with its Close.
// `more` grabs more of it before the close.
template <typename Dialog>
void AddDialog(Road& r, std::vector<Step>& road, const QString& tag, const QString& name, QAbstractButton* (*button)(),
               std::function<void(Dialog*)> more = {})
{
    // Finds the button by its object name, so each Dialog used here needs a child called
    // m_btnClose.
    const auto close = [](Dialog* dialog) { return dialog->template findChild<QAbstractButton*>(QStringLiteral("m_btnClose")); };
    // `button` is a function and not a widget because the road is built before AddConnection has
    // seen the main window; the widget is looked up when the step runs.
    road.push_back({tag + u' ' + name + QStringLiteral(" pressed"), [button] { return button()->isEnabled(); },
                    [button] { QTest::mouseClick(button(), Qt::LeftButton); }});
    // The grab comes first, so `<tag>_<name>.png` shows the dialog as it opened, before `more`
    // changes it.
    road.push_back({tag + u' ' + name + QStringLiteral(" shown"), [] { return Shown<Dialog>() != nullptr; },
                    [&r, tag, name, close, more] {
                        r.Shot(Shown<Dialog>(), tag + u'_' + name);
                        if (more)
                            more(Shown<Dialog>());
                        QTest::mouseClick(close(Shown<Dialog>()), Qt::LeftButton);
                    }});
    // No action, only a wait: the steps after it click the main window, which must not happen
    // while the dialog is still up.
    road.push_back({tag + u' ' + name + QStringLiteral(" closed"), [] { return Shown<Dialog>() == nullptr; }, {}});
}

// Appends the steps for one language and runs none of them. English needs no switch and no
// clearing because it comes first, on an empty list. A later language starts with the rows of the
// one before, and the row counts awaited below hold only from an empty list.
void AddLanguageTour(Road& r, std::vector<Step>& road, App::Language language)
{
    const QString tag = QString::fromLatin1(kLanguageNames[language]);
    if (language != App::English) {
        r.AddLanguage(road, language);
        // The list of the language before is cleared, so the instrument can be chosen again at once.
        road.push_back({tag + QStringLiteral(" clear pressed"), [&r] { return r.MeasureEnabled(); },
                        [] { QTest::mouseClick(MainForm()->m_btnClearList, Qt::LeftButton); }});
        // The first button confirms the clearing; the next step then waits for zero rows.
        road.push_back({tag + QStringLiteral(" clearing question"), [] { return Shown<MessageBoxView>() != nullptr; },
                        [] { QTest::mouseClick(Shown<MessageBoxView>()->Button1(), Qt::LeftButton); }});
        road.push_back({tag + QStringLiteral(" list cleared"),
                        [&r] { return Rows() == 0 && Shown<MessageBoxView>() == nullptr && r.MeasureEnabled(); }, {}});
    }
    // Opened anew: the dialog shows the language applied from its next opening.
    AddDialog<ApplicationSettingView>(r, road, tag, QStringLiteral("application_setting"),
                                      [] { return static_cast<QAbstractButton*>(MainForm()->m_btnAppSetting); });
    road.push_back({tag + QStringLiteral(" instrument button pressed"), [&r] { return r.MeasureEnabled(); },
                    [] { QTest::mouseClick(MainForm()->m_btnSelectDevice, Qt::LeftButton); }});
    // The dialog may be up before its list is filled, so the step also waits for both simulated
    // instruments, which the picture is to show.
    road.push_back({tag + QStringLiteral(" instrument selection shown"),
                    [] { return Shown<SelectDeviceDialogView>() && Shown<SelectDeviceDialogView>()->DeviceCombo()->count() >= 2; },
                    [&r, tag] {
                        r.Shot(Shown<SelectDeviceDialogView>(), tag + QStringLiteral("_instrument_select"));
                        // Cancelled, as the dialog is opened only for its picture and the series
                        // below runs on the instrument chosen at the start.
                        QTest::mouseClick(Shown<SelectDeviceDialogView>()->CancelButton(), Qt::LeftButton);
                    }});
    road.push_back({tag + QStringLiteral(" instrument selection closed"),
                    [&r] { return Shown<SelectDeviceDialogView>() == nullptr && r.MeasureEnabled(); }, [&r] {
                        Ui::MainWindowView* ui = MainForm();
                        // Item 1 is the interval mode. ChooseByKeys searches by item data and
                        // presses nothing when the search gives -1, so the check below adds one
                        // Down, which leads from index 0 to 1.
                        ChooseByKeys(ui->m_cmbMeasMode, ui->m_cmbMeasMode->itemData(1));
                        if (ui->m_cmbMeasMode->currentIndex() != 1)
                            QTest::keyClick(ui->m_cmbMeasMode, Qt::Key_Down);
                        // Four measurements, one second apart. The 4 is repeated in two later
                        // waits, the digit in the confirmation and the four rows at the end, so
                        // all three change together.
                        TypeInto(ui->m_editTimes, QStringLiteral("4"));
                        TypeInto(ui->m_editSec, QStringLiteral("1"));
                        r.ClickMeasure();
                    }});
    // The wording differs by language but the number does not, so the box is recognised by its
    // digit. BoxText gives an empty text while no box is shown, which keeps this false.
    road.push_back({tag + QStringLiteral(" interval confirmation"), [] { return BoxText(Shown<MessageBoxView>()).contains(u'4'); },
                    [&r, tag] {
                        r.Shot(Shown<MessageBoxView>(), tag + QStringLiteral("_interval_confirmation"));
                        QTest::mouseClick(Shown<MessageBoxView>()->Button1(), Qt::LeftButton);
                    }});
    // Waits for the first row as well, so the window is grabbed in the middle of the series and
    // not before its first result.
    road.push_back({tag + QStringLiteral(" progress window"),
                    [] { return Rows() >= 1 && Shown<ProgressBarWindowView>() != nullptr; },
                    [&r, tag] { r.Shot(Shown<ProgressBarWindowView>(), tag + QStringLiteral("_progress")); }});
    // The fourth row alone is not enough: the progress window must be gone and the measure button
    // enabled again, or the main window would be grabbed while still busy.
    road.push_back({tag + QStringLiteral(" series ended"),
                    [&r] { return Rows() >= 4 && Shown<ProgressBarWindowView>() == nullptr && r.MeasureEnabled(); },
                    [&r, tag] {
                        r.Shot(TheMainWindow(), tag + QStringLiteral("_main_window_measured"));
                        // The menu runs its own loop: opened after this step has returned.
                        QTimer::singleShot(0, [] {
                            // A context menu request at the middle of the graph, as the right
                            // mouse button gives there. sendEvent delivers it at once, so the
                            // event can live on the stack.
                            QWidget* graph = MainForm()->m_spectrumGraph;
                            const QPoint at(graph->width() / 2, graph->height() / 2);
                            QContextMenuEvent event(QContextMenuEvent::Mouse, at, graph->mapToGlobal(at));
                            QApplication::sendEvent(graph, &event);
                        });
                    }});
    road.push_back({tag + QStringLiteral(" graph menu"), [] { return ShownMenu() != nullptr; }, [&r, tag] {
                        r.Shot(ShownMenu(), tag + QStringLiteral("_graph_menu"));
                        // Closing the menu ends its loop, which lets the sendEvent call that
                        // opened it return.
                        ShownMenu()->close();
                    }});
    road.push_back({tag + QStringLiteral(" graph menu closed"), [] { return ShownMenu() == nullptr; }, {}});
    AddDialog<MeasureSettingView>(r, road, tag, QStringLiteral("measure_setting"),
                                  [] { return static_cast<QAbstractButton*>(MainForm()->m_btnMeasSetting); });
    // Its tabs switched with the tab widget's signals blocked, so that no tab action reaches the program.
    AddDialog<InstrumentUtilityView>(r, road, tag, QStringLiteral("instrument_utility"),
                                     [] { return static_cast<QAbstractButton*>(MainForm()->m_btnDeviceUtility); },
                                     [&r, tag](InstrumentUtilityView* dialog) {
                                         auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
                                         // Only the signals of the tab widget itself are held
                                         // back. Its inner tab bar still switches the pages, so
                                         // each page can be grabbed. The block lasts to the end of
                                         // this function and so covers the return to tab 0.
                                         const QSignalBlocker quiet(tabs);
                                         // Starts at 1 because AddDialog has already grabbed the
                                         // dialog as it opened. Six tabs give the suffixes _1 to
                                         // _5 that the last test looks for.
                                         for (int tab = 1; tab < tabs->count(); ++tab) {
                                             tabs->setCurrentIndex(tab);
                                             // Delivers the layout requests posted by the switch,
                                             // so the new page is grabbed at its final size.
                                             QCoreApplication::sendPostedEvents();
                                             r.Shot(dialog, tag + QStringLiteral("_instrument_utility_%1").arg(tab));
                                         }
                                         tabs->setCurrentIndex(0);
                                     });
    AddDialog<SoftwareInformationView>(r, road, tag, QStringLiteral("about"),
                                       [] { return static_cast<QAbstractButton*>(MainForm()->m_btnAbout); });
    road.push_back({tag + QStringLiteral(" manual pressed"), [&r] { return r.MeasureEnabled(); }, [] {
                        QTest::mouseClick(MainForm()->m_btnManual, Qt::LeftButton);
                    }});
    // The list grows over the whole road: with the languages numbered 0, 1 and 2 in tour order,
    // English waits for 1 URL, Japanese for 2 and Chinese for 3. Another order of the tour would
    // break this count.
    const qsizetype opened = language + 1;
    road.push_back({tag + QStringLiteral(" manual opened"), [opened] { return viewer->opened.size() >= opened; }, {}});
}

// With two instruments attached the program asks at its start which one to use, so that dialog is
// answered before the connection is awaited. NoViewerRoad attaches one instrument and has no such
// step.
std::vector<Step> ManualRoad(Road& r)
{
    std::vector<Step> road;
    road.push_back({QStringLiteral("instrument selection at the start"),
                    [] { return Shown<SelectDeviceDialogView>() && Shown<SelectDeviceDialogView>()->DeviceCombo()->count() >= 2; },
                    [] {
                        QComboBox* combo = Shown<SelectDeviceDialogView>()->DeviceCombo();
                        // The instrument is found by its text, so the order in which the two are
                        // offered does not matter.
                        for (int i = 0; i < combo->count(); ++i) {
                            if (combo->itemText(i).contains(QStringLiteral("VQ-7700")))
                                ChooseIndexByKeys(combo, i);
                        }
                        QTest::mouseClick(Shown<SelectDeviceDialogView>()->OkButton(), Qt::LeftButton);
                    }});
    AddConnection(r, road);
    // English must come first, as its tour switches no language, and the expected list of manuals
    // follows this order.
    for (App::Language language : {App::English, App::Japanese, App::Chinese})
        AddLanguageTour(r, road, language);
    // The rows of the Chinese series are still listed, so the program asks before it quits, and
    // asks in Chinese.
    AddQuit(r, road, QStringLiteral("zh_quit_question"));
    return road;
}

// A desktop entry of a PDF viewer in the fixture's own data folder, as an installed viewer leaves.
void InstallPdfViewerEntry()
{
    // Needs XDG_DATA_HOME to be set already, and must run before the program looks for a viewer.
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir().mkpath(applications);
    QFile entry(applications + QStringLiteral("/test-pdf-viewer.desktop"));
    // Opening for writing empties an older entry, and write gives -1 on an error. The failure is
    // recorded but does not stop the run.
    if (!entry.open(QIODevice::WriteOnly)
        || entry.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=application/pdf;\n") < 0)
        ADD_FAILURE() << "no viewer entry in " << applications.toStdString();
}

// The Manual button in each language on a desktop without a PDF viewer: a box names the file.
struct NoViewerSeen {
    // Filled together, one entry per box, so index 0 is English, 1 Japanese and 2 Chinese in both
    // lists.
    QStringList messages, files;
    // Counts the boxes after which the main window could be used again, not merely those clicked.
    int closed = 0;
};
// Outlives the road, whose steps write it, so that the test can read it after the program has
// ended.
NoViewerSeen noViewer;

// Nothing is measured on this road, so the list is empty at the close, no quitting question comes
// and its picture name stays unused.
std::vector<Step> NoViewerRoad(Road& r)
{
    std::vector<Step> road;
    AddConnection(r, road);
    for (App::Language language : {App::English, App::Japanese, App::Chinese}) {
        const QString tag = QString::fromLatin1(kLanguageNames[language]);
        if (language != App::English)
            r.AddLanguage(road, language);
        road.push_back({tag + QStringLiteral(" manual pressed"), [&r] { return r.MeasureEnabled(); },
                        [] { QTest::mouseClick(MainForm()->m_btnManual, Qt::LeftButton); }});
        road.push_back({tag + QStringLiteral(" no viewer box"),
                        [] { return Shown<MessageBoxView>() && Shown<MessageBoxView>()->Button1()->isVisible(); },
                        [&r, tag] {
                            MessageBoxView* box = Shown<MessageBoxView>();
                            noViewer.messages << BoxText(box);
                            const auto* detail = box->findChild<QTextEdit*>(QStringLiteral("m_txtCommError"));
                            // A missing or hidden field is noted as an empty string, so `files`
                            // keeps step with `messages` and the test fails on the comparison.
                            noViewer.files << (detail && detail->isVisible() ? detail->toPlainText() : QString());
                            r.Shot(box, tag + QStringLiteral("_no_pdf_viewer"));
                            QTest::mouseClick(box->Button1(), Qt::LeftButton);
                        }});
        road.push_back({tag + QStringLiteral(" box closed"),
                        [&r] { return Shown<MessageBoxView>() == nullptr && r.MeasureEnabled(); },
                        [] { ++noViewer.closed; }});
    }
    AddQuit(r, road, QStringLiteral("zh_quit_question"));
    return road;
}

class NoPdfViewerGui : public ::testing::Test {
protected:
    // Runs the program once for the whole suite; the test only reads what the run left in `seen`
    // and `noViewer`.
    static void SetUpTestSuite()
    {
        // The fixture's data folder holds no viewer entry, and no system folder is looked at.
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
        // Lives until the end of this function, so the folder exists as long as the program runs.
        QTemporaryDir empty;
        // Set to an empty folder and not simply unset: without the variable the XDG rules fall
        // back to /usr/local/share and /usr/share, where an installed viewer may be found.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(empty.path()));
        noViewer = {};
        RunRoad(QStringLiteral("gui-no-pdf-viewer"), seen, NoViewerRoad);
        // An unset and an empty variable both read as empty here, and the XDG rules treat them
        // alike, so both are restored by unsetting.
        if (dirs.isEmpty())
            qunsetenv("XDG_DATA_DIRS");
        else
            qputenv("XDG_DATA_DIRS", dirs);
    }
    static Seen seen;
};
Seen NoPdfViewerGui::seen;

class ManualGui : public ::testing::Test {
protected:
    // Everything the program looks for is in place before RunRoad starts it: the viewer entry, the
    // handler for file URLs and, through the prepare function, the second instrument. The clean-up
    // below runs even when RunRoad gives up early, as a fatal assertion leaves only the function
    // it stands in.
    static void SetUpTestSuite()
    {
        InstallPdfViewerEntry();
        Viewer files;
        viewer = &files;
        // File URLs opened through QDesktopServices now go to `files`, so no real viewer starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "Open");
        vqsim::SimulatorOptions options;
        vqsim::ApplyModel("VQ-5500", options);
        options.timeFactor = 0.05;
        // Declared out here and started only in the prepare function, which is the first to know
        // the run's folders, so that it lasts through the whole run.
        vqsim::Simulator modelB(options);
        vqsim::SysrootLayout layout;
        std::string error;
        RunRoad(QStringLiteral("gui-manual"), seen, ManualRoad, [&](SimulatedInstrumentRun& run) {
            vqsim::LayoutOptions second;
            second.ttyIndex = 1;
            // Start comes first because the layout is given the path of the started simulator;
            // when it fails, Create is skipped and `error` holds its reason.
            if (!modelB.Start(&error) || !layout.Create(run.folders.root.toStdString(), options.identity, modelB.SlavePath(),
                                                        second, error))
                ADD_FAILURE() << "model B: " << error;
        });
        modelB.Stop();
        // The handler holds a pointer to the local `files`, so it is removed before that object
        // goes; the URLs are copied out for the tests.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        opened = files.opened;
        viewer = nullptr;
    }
    static Seen seen;
    static QList<QUrl> opened;
};
Seen ManualGui::seen;
QList<QUrl> ManualGui::opened;

TEST_F(ManualGui, TheManualButtonOpensTheManualOfTheInterfaceLanguageBesideTheProgram)
{
    ASSERT_ROAD_DRIVEN();
    // exitCode starts at -1, so a program that never ran fails here too.
    EXPECT_EQ(seen.exitCode, 0);
    const QString folder = QStringLiteral(LUMIVO_BIN_DIR "/manual/");
    const QList<QUrl> expected{QUrl::fromLocalFile(folder + QStringLiteral("lumivo_v10_instruction_eng.pdf")),
                               QUrl::fromLocalFile(folder + QStringLiteral("lumivo_v10_instruction_jpn.pdf")),
                               QUrl::fromLocalFile(folder + QStringLiteral("lumivo_v10_instruction_chi.pdf"))};
    // The whole list is compared, so a manual opened twice or out of order fails as well.
    EXPECT_EQ(opened, expected);
#ifdef LUMIVO_MANUAL_BUILT
    // The files are looked for only in a build that made the manuals; otherwise the test checks
    // just the paths.
    for (const QUrl& url : opened)
        EXPECT_TRUE(QFile::exists(url.toLocalFile())) << url.toString().toStdString();
#endif
}

TEST_F(NoPdfViewerGui, TheManualButtonWithoutAPdfViewerSaysSoAndNamesTheFileInEachLanguage)
{
    ASSERT_ROAD_DRIVEN();
    EXPECT_EQ(seen.exitCode, 0);
    // Fatal, since the lines below index the list.
    ASSERT_EQ(noViewer.messages.size(), 3);
    EXPECT_EQ(noViewer.messages[0].toStdString(),
              "The manual cannot be shown: no program for PDF files is installed. Open this file with a PDF viewer:");
    // Only the English wording is fixed. The other two must merely differ from it, which shows
    // that the text was translated.
    EXPECT_NE(noViewer.messages[1], noViewer.messages[0]);
    EXPECT_NE(noViewer.messages[2], noViewer.messages[0]);
    const QString folder = QStringLiteral(LUMIVO_BIN_DIR "/manual/");
    const QStringList files{folder + QStringLiteral("lumivo_v10_instruction_eng.pdf"),
                            folder + QStringLiteral("lumivo_v10_instruction_jpn.pdf"),
                            folder + QStringLiteral("lumivo_v10_instruction_chi.pdf")};
    EXPECT_EQ(noViewer.files, files);
    EXPECT_EQ(noViewer.closed, 3);
}

TEST_F(ManualGui, EveryWindowOfTheManualWasGrabbedInEachLanguage)
{
    ASSERT_ROAD_DRIVEN();
    for (const char* language : kLanguageNames) {
        // These names must match those the tour gives its pictures. A dialog added there is
        // checked only once its name is listed here.
        for (const char* window : {"application_setting", "instrument_select", "interval_confirmation", "progress",
                                   "main_window_measured", "graph_menu", "measure_setting", "instrument_utility",
                                   "instrument_utility_1", "instrument_utility_2", "instrument_utility_3",
                                   "instrument_utility_4", "instrument_utility_5", "about"}) {
            const QString path = seen.shots + QStringLiteral("/%1_%2.png").arg(QLatin1String(language), QLatin1String(window));
            // QImage is null for a missing file and for one that cannot be read. RunRoad empties
            // the folder first, so a picture of an earlier run cannot pass.
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }
    }
}

} // namespace

#include "ProgramGuiManualTest.moc"
