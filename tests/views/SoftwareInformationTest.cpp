// The About dialog: version and texts when it opens, Close/Escape to one action, hidden only by the
// store, texts of the language in force at each opening.
#include "app/StoreSignals.h"
#include "app/ViewControllerLogger.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "support/LogCapture.h"
#include "support/PdfViewerDesktop.h"
#include "support/QtPrinters.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/SoftwareInformationView.h"
#include "views/SoftwareInformationViewController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Stands in for the desktop's viewer.
class ManualViewer : public QObject {
    Q_OBJECT
public:
    // In order of arrival; the manual test tells its two requests apart by index.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by name through the meta-object system, so it must stay a slot
    // taking a QUrl. That is also why the class needs Q_OBJECT and the .moc include at the end.
    void Open(const QUrl& url) { opened << url; }
};

// Adds to the shared dialog fixture a way to act while the About dialog is open and a snapshot of
// its texts. Tests take the snapshot inside WhileOpen and compare it after the dialog has closed.
class SoftwareInformation : public DialogTest::Fixture<SoftwareInformationView, SoftwareInformationViewController> {
protected:
    // Opens and closes through store signals alone, so nothing done by the inside callback is
    // needed to end the dialog.
    bool WhileOpen(const std::function<void()>& inside)
    {
        return DialogTest::WhileModal(
            view.get(), [this] { emit store->broadcast_OpenAbout(); }, [this] { emit store->broadcast_CloseAbout(); },
            inside);
    }
    // A missing label yields a text such as "<no m_lblProgramVer>", so the comparison fails with
    // the widget's name and no null pointer is followed.
    QString Text(const char* name) const
    {
        const auto* label = view->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    // Every text the dialog shows, by widget.
    std::map<std::string, QString> Texts() const
    {
        // Tests read this map with operator[], which gives an empty text for an unknown key. A
        // misspelt key would therefore pass a check for an empty text.
        return {{"title", view->windowTitle()},
                {"close", view->CloseButton()->text()},
                {"name", Text("m_lblProgramName")},
                {"version", Text("m_lblProgramVer")},
                {"customNo", Text("m_lblProgramCustomNo")},
                {"shortName", Text("m_lblProgramShortName")},
                {"copyrightLarge", Text("m_lblCopyrightLarge")},
                {"copyrightSmall", Text("m_lblCopyrightSmall")}};
    }
};

TEST_F(SoftwareInformation, FormBeforeTheFirstOpening)
{
    EXPECT_EQ(view->objectName(), "SoftwareInformationView");
    // Equal minimum and maximum sizes make the dialog fixed at 512 by 372.
    EXPECT_EQ(view->minimumSize(), QSize(512, 372));
    EXPECT_EQ(view->maximumSize(), QSize(512, 372));
    EXPECT_EQ(view->parentWidget(), &mainWindow);
    EXPECT_FALSE(view->isVisible());
    // The number is still absent here; it is filled in when the dialog opens.
    EXPECT_EQ(Text("m_lblProgramVer"), "Ver. ");
    EXPECT_EQ(Text("m_lblProgramCustomNo"), "");
    for (const char* name : {"infoBackground", "footer"})
        EXPECT_NE(view->findChild<QFrame*>(name), nullptr) << name;
    // Compares the runtime class name, so a plain QFrame left in its place would fail.
    EXPECT_EQ(view->findChild<QFrame*>("footer")->metaObject()->className(), QByteArray("GrayPanelFrame"));
    EXPECT_EQ(view->CloseButton()->metaObject()->className(), QByteArray("PopupPushButton"));
    // Starting from QObject makes this a runtime check; a cast from the controller's own type to
    // one of its bases would be settled at compile time.
    EXPECT_NE(dynamic_cast<ViewControllerLogger<>*>(static_cast<QObject*>(controller.get())), nullptr);
}

TEST_F(SoftwareInformation, OpeningShowsTheVersionAndTheEnglishTexts)
{
    EXPECT_EQ(SoftwareInformationViewController::VersionText(), LUMIVO_VERSION_TEXT);
    std::map<std::string, QString> shown;
    ASSERT_TRUE(WhileOpen([&] { shown = Texts(); }));
    EXPECT_EQ(shown["title"], "About");
    EXPECT_EQ(shown["close"], "Close");
    EXPECT_EQ(shown["name"], "Software for Spectroradiometer");
    // The two literals are joined by the compiler, which requires the version macro to be a string
    // literal.
    EXPECT_EQ(shown["version"], "Ver. " LUMIVO_VERSION_TEXT);
    EXPECT_EQ(shown["customNo"], "");
    EXPECT_EQ(shown["shortName"], "");
    EXPECT_TRUE(shown["copyrightLarge"].contains("VARENTO"));
    EXPECT_TRUE(shown["copyrightSmall"].contains("copyright law"));
    // Opening and closing from the store is not user input, so it must not produce an action.
    EXPECT_TRUE(creator->Types().empty());
}

// Button, Escape and window close each count once, which makes three actions and three log lines.
// Return adds nothing, and the dialog is still visible after all four.
TEST_F(SoftwareInformation, CloseAndEscapeLogAndSendCloseButOnlyTheStoreHides)
{
    ASSERT_TRUE(WhileOpen([&] {
        QTest::mouseClick(view->CloseButton(), Qt::LeftButton);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        view->close();  // the window's close button
        QTest::keyClick(view.get(), Qt::Key_Return);
        EXPECT_TRUE(view->isVisible());
    }));
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(creator->Types(), std::vector<ActionType>(3, ActionType::USER_DIALOG_PRESSED_CLOSE));
    EXPECT_EQ(log.Texts(), QStringList(3, "UserActionLog: SoftwareInformation user pressed Close button"));
}

TEST_F(SoftwareInformation, NextOpeningAfterALanguageChangeShowsThatLanguage)
{
    // Shows the dialog in English first, so the later openings have to replace texts that are
    // already set.
    ASSERT_TRUE(WhileOpen([] {}));
    for (App::Language language : {App::Japanese, App::Chinese}) {
        ASSERT_TRUE(LoadLocalizationResource(qApp, language));
        std::map<std::string, QString> shown;
        ASSERT_TRUE(WhileOpen([&] { shown = Texts(); }));
        // The text macros follow the loaded language, so both sides change together. The
        // comparison with "About" below catches the case where neither was translated.
        EXPECT_EQ(shown["title"], INFORMATION_TITLE) << int(language);
        EXPECT_NE(shown["title"], "About") << int(language);
        EXPECT_EQ(shown["close"], INFORMATION_LBL_CLOSE);
        EXPECT_EQ(shown["name"], INFORMATION_LBL_SOFTWARELONG);
        EXPECT_EQ(shown["copyrightSmall"], INFORMATION_LBL_COPYRIGHT_SMALL);
        EXPECT_EQ(shown["copyrightLarge"], INFORMATION_LBL_COPYRIGHT_LARGE);
        EXPECT_EQ(shown["version"], INFORMATION_LBL_VERSIONNO.arg(LUMIVO_VERSION_TEXT));
    }
    // Chinese was loaded last and is still in force, which pins the macro to a literal
    // translation.
    EXPECT_EQ(INFORMATION_TITLE, "关于");
}

TEST_F(SoftwareInformation, ManualRequestsAreServedWhetherOrNotTheDialogIsOpen)
{
    const PdfViewerDesktop desktop(true); // a PDF viewer is installed; the handler below stands in for it
    ManualViewer viewer;
    const QList<QUrl>& opened = viewer.opened;
    // Takes over file links for the whole process, so the manual's address is recorded and no
    // viewer starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "Open");
    emit store->broadcast_OpenManual(App::Chinese);
    DialogTest::Deliver();
    ASSERT_TRUE(WhileOpen([&] {
        // Sent while the modal dialog is running, to show that it does not hold back the request.
        emit store->broadcast_OpenManual(App::Japanese);
        DialogTest::Deliver();
    }));
    // Removed before the first ASSERT, which may leave the test early and destroy the viewer while
    // it is still registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opened.size(), 2);
    // Only the end of the path is compared, because the folder before it depends on where the
    // program lies.
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("manual/lumivo_v10_instruction_chi.pdf"));
    EXPECT_TRUE(opened[1].toLocalFile().endsWith("manual/lumivo_v10_instruction_jpn.pdf"));
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace

#include "SoftwareInformationTest.moc"
