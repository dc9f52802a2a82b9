// Opening the manual: the language's file in the program folder, as a local-file URL.
#include "views/SoftwareInformationViewController.h"

#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's viewer.
class Viewer : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

TEST(ManualOpeningTest, OpensTheLanguagesFileInTheProgramFolderWhateverTheWorkingFolder)
{
    struct Case {
        int language;
        const char* file;
    };
    const Case cases[] = {
        {0, "manual/lumivo_v10_instruction_eng.pdf"},
        {1, "manual/lumivo_v10_instruction_jpn.pdf"},
        {2, "manual/lumivo_v10_instruction_chi.pdf"},
        {7, "manual/lumivo_v10_instruction_eng.pdf"},
    };
    LogCapture log;
    Viewer viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "Open");
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    SoftwareInformationViewController controller(nullptr, nullptr, nullptr);
    for (const Case& c : cases)
        controller.receive_OpenManual(static_cast<App::Language>(c.language));

    QDir::setCurrent(before);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(viewer.opened.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QUrl expected = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + u'/'
                                                  + QString::fromLatin1(cases[i].file));
        EXPECT_EQ(viewer.opened[i], expected) << cases[i].language;
        EXPECT_TRUE(viewer.opened[i].isLocalFile());
    }
    // Nothing is said or logged, whether or not the build has made the files.
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace

#include "ManualOpeningTest.moc"
