// Opening the manual: the language's file in the program folder, as a local-file URL; without a
// PDF viewer on the desktop, a box that names the file.
#include "views/SoftwareInformationViewController.h"

#include "common/LocalizationUtil.h"
#include "common/PdfViewerLookup.h"
#include "common/messagebox/MessageBoxView.h"
#include "support/LogCapture.h"
#include "support/PdfViewerDesktop.h"
#include "views/DialogTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's viewer.
class Viewer : public QObject {
    Q_OBJECT
public:
    // The URLs in the order they arrive, so entry i belongs to the i-th call.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name "Open" through Qt's meta-object, so it has to stay a
    // slot taking one QUrl. A renamed slot still compiles, but then no URL is recorded.
    void Open(const QUrl& url) { opened << url; }
};

TEST(ManualOpeningTest, OpensTheLanguagesFileInTheProgramFolderWhateverTheWorkingFolder)
{
    struct Case {
        int language;
        const char* file;
    };
    // Languages 0 to 2 have a file each. 7 stands for a value without one and must fall back to
    // the English file, the same as 0.
    const Case cases[] = {
        {0, "manual/lumivo_v10_instruction_eng.pdf"},
        {1, "manual/lumivo_v10_instruction_jpn.pdf"},
        {2, "manual/lumivo_v10_instruction_chi.pdf"},
        {7, "manual/lumivo_v10_instruction_eng.pdf"},
    };
    // With true, the controller hands the file's URL on; with false, as in the next test, it shows
    // the box instead.
    const PdfViewerDesktop desktop(true);
    LogCapture log;
    Viewer viewer;
    // From here on file URLs go to the recorder instead of a real program. The registration is
    // process-wide, so it is taken back once the calls are done.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "Open");
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // The working folder is now an empty temporary one. A path resolved against it would differ
    // from the expected one under applicationDirPath().
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    SoftwareInformationViewController controller(nullptr, nullptr, nullptr);
    for (const Case& c : cases)
        controller.receive_OpenManual(static_cast<App::Language>(c.language));

    // The folder and the handler are put back before the checks, because a failing ASSERT leaves
    // the test at once and later tests would inherit both.
    QDir::setCurrent(before);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // This has to be an ASSERT: the loop below reads opened[0] to opened[3], which a shorter list
    // does not have.
    ASSERT_EQ(viewer.opened.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // For language 1 this is the program folder plus "/manual/lumivo_v10_instruction_jpn.pdf",
        // turned into a file URL. Comparing whole URLs checks the scheme and the absolute path
        // together.
        const QUrl expected = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + u'/'
                                                  + QString::fromLatin1(cases[i].file));
        EXPECT_EQ(viewer.opened[i], expected) << cases[i].language;
        EXPECT_TRUE(viewer.opened[i].isLocalFile());
    }
    // Nothing is said or logged, whether or not the build has made the files.
    EXPECT_TRUE(log.Lines().empty());
}

// Finds the box among all top-level windows of the application, or gives null. Only a visible one
// counts, since a closed box may still exist as a widget.
MessageBoxView* ShownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<MessageBoxView*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Each language's box, grabbed to build/screenshots/manual-no-viewer for a look by eye.
TEST(ManualOpeningTest, WithoutAPdfViewerABoxNamesTheLanguagesFileAndItsOkClosesIt)
{
    const PdfViewerDesktop desktop(false);
    // The recorder is registered here too, so that a URL handed on by mistake is noticed at the
    // end rather than opened on the machine running the test.
    Viewer viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "Open");
    const QString folder = DialogTest::ScreenshotFolder("manual-no-viewer");
    SoftwareInformationViewController controller(nullptr, nullptr, nullptr);
    QStringList messages;
    for (const DialogTest::ShotLanguage& shot : DialogTest::shotLanguages) {
        SCOPED_TRACE(shot.name);
        // The language has to be in place before the box opens, as its message is compared between
        // languages further down.
        ASSERT_TRUE(DialogTest::UseShotLanguage(shot.language));
        // The call returns while the box is still open, which is why the box can be looked up and
        // clicked afterwards.
        controller.receive_OpenManual(shot.language);
        MessageBoxView* box = ShownBox();
        ASSERT_NE(box, nullptr);
        // The message is taken to be the longest visible label text, so the test does not depend
        // on that label's name. With equal lengths the first one found stays.
        QString message;
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (label->isVisible() && label->text().size() > message.size())
                message = label->text();
        messages << message;
        // The path is in a text field of its own, not in the message. It is looked up by object
        // name, so renaming the field breaks this line at run time only.
        const auto* detail = box->findChild<QTextEdit*>(QStringLiteral("m_txtCommError"));
        ASSERT_NE(detail, nullptr);
        EXPECT_TRUE(detail->isVisible());
        EXPECT_EQ(detail->toPlainText(), LocalizationUtil::GetManualPath(shot.language));
        EXPECT_TRUE(box->Button1()->isVisible());
        EXPECT_FALSE(box->Button2()->isVisible()); // OK only
        // The picture has to be taken before the click below closes the box.
        DialogTest::Shoot(box, folder, shot.name, QStringLiteral("no_pdf_viewer"));
        // Pending events are run after the click so that closing is complete. A box left open
        // would also be found by ShownBox in the next round and be taken for the next language's.
        QTest::mouseClick(box->Button1(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(ShownBox(), nullptr);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(viewer.opened.isEmpty()); // nothing handed on without a viewer
    // One message for each language, in the order of shotLanguages. The checks below rely on
    // English being first.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].toStdString(),
              "The manual cannot be shown: no program for PDF files is installed. Open this file with a PDF viewer:");
    // A missing translation that falls back to the English text is caught here.
    EXPECT_NE(messages[1], messages[0]);
    EXPECT_NE(messages[2], messages[0]);
    // The language is application-wide, so English is set again for the tests that follow.
    DialogTest::UseShotLanguage(App::English);
}

TEST(PdfViewerLookupTest, FindsADesktopEntryOrCacheLineForPdfAndNothingElse)
{
    struct Case {
        const char* file;
        const char* text;
        bool found;
    };
    // The near misses show that a plain search for the text is not enough: "image/pdf" ends alike,
    // "application/pdfx" begins alike, and a fitting line counts for nothing in a .txt file. The
    // "kde" case requires subfolders of "applications" to be searched.
    const Case cases[] = {
        {"applications/viewer.desktop", "[Desktop Entry]\nMimeType=image/png;application/pdf;\n", true},
        {"applications/kde/viewer.desktop", "[Desktop Entry]\nMimeType=application/pdf\n", true},
        {"applications/mimeinfo.cache", "[MIME Cache]\napplication/pdf=viewer.desktop;\n", true},
        {"applications/mimeinfo.cache", "[MIME Cache]\nimage/pdf=display.desktop;\n", false},
        {"applications/editor.desktop", "[Desktop Entry]\nMimeType=application/pdfx;text/plain;\n", false},
        {"applications/viewer.txt", "MimeType=application/pdf;\n", false},
        {"viewer.desktop", "MimeType=application/pdf;\n", false}, // outside "applications"
    };
    for (const Case& c : cases) {
        // A new folder for each case, so an entry written by an earlier case cannot be found by a
        // later one.
        QTemporaryDir folder;
        PdfViewerDesktop::Write(folder.path() + u'/' + QLatin1String(c.file), c.text);
        // The folder that does not exist comes first: it must be passed over without ending the
        // search, or the three positive cases would fail.
        EXPECT_EQ(PdfViewerLookup::InstalledIn({QStringLiteral("/nonexistent"), folder.path()}), c.found) << c.file << " " << c.text;
    }
}

} // namespace

#include "ManualOpeningTest.moc"
