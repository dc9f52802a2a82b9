// The shared file dialog: the answer of each ending, the folder carried from one dialog to the next,
// the parent window, the suffix of a typed name and the window type.
#include "app/StoreSignals.h"
#include "support/QtPrinters.h"
#include "views/DialogTestSupport.h"
#include "views/DisabledLook.h"
#include "views/FileSelectView.h"
#include "views/FileSelectViewController.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Request = App::FileSelectRequestCode;

class FileSelect : public DialogTest::Fixture<FileSelectView, FileSelectViewController> {
protected:
    // Queues `ending` to run on the dialog once it is open, then asks for a dialog; returns after the
    // dialog has ended. A guard rejects a dialog that `ending` left open.
    void Run(App::FileSelectType type, const QString& name, const QString& filter, Request code,
             const std::function<void(FileSelectView*)>& ending)
    {
        bool ended = false;
        std::function<void()> whenOpen;
        whenOpen = [&] {
            FileSelectView* dialog = controller->CurrentView();
            if (!dialog || !dialog->isVisible()) {
                QTimer::singleShot(0, whenOpen);
                return;
            }
            ended = true;
            ending(dialog);
        };
        QTimer::singleShot(0, whenOpen);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            if (FileSelectView* dialog = controller->CurrentView())
                dialog->reject();
        });
        guard.start(20000);
        controller->receive_ShowFileSelectDialog(type, name, QStringLiteral("Title"), filter, code);
        EXPECT_TRUE(ended);
    }
    // Types the name into the dialog's name field and accepts.
    static void AcceptTyped(FileSelectView* dialog, const QString& name)
    {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, reached through its base
    }
    App::FileSelectOutputPayLoad LastAccept() const
    {
        const auto records = creator->Records();
        EXPECT_FALSE(records.empty());
        if (records.empty() || records.back().type != ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON)
            return {};
        return records.back().payload.value<App::FileSelectOutputPayLoad>();
    }

    // The dialog runs as a window kept above `window`'s window; the chosen parent is its own again
    // once answered.
    static void ExpectShownAbove(FileSelectView* dialog, QWidget* window)
    {
        EXPECT_TRUE(dialog->isWindow());
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), window->window()->windowHandle());
    }

    // On an X server the click goes through the server (and the completion list's pointer grab), as
    // a user's does; elsewhere it is posted to the button's window.
    static void RealClick(QWidget* widget)
    {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (QGuiApplication::platformName() != QLatin1String("xcb") || xdotool.isEmpty()) {
            QTest::mouseClick(widget, Qt::LeftButton);
            return;
        }
        // xdotool takes the screen's own pixels, the program's scale factor applied.
        const QPoint centre = (QPointF(widget->mapToGlobal(widget->rect().center())) * widget->devicePixelRatioF()).toPoint();
        QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(centre.x()),
                                    QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // Types into the name field until its completion list shows (Qt lists the folder on a thread of
    // its own); the list, or null when none showed.
    static QAbstractItemView* TypeUntilListed(FileSelectView* dialog, const QString& typed)
    {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit || !edit->completer())
            return nullptr;
        QAbstractItemView* list = edit->completer()->popup();
        for (int i = 0; i < 100 && !list->isVisible(); ++i) {
            edit->clear();
            QTest::keyClicks(edit, typed);
            QTest::qWait(20);
        }
        return list->isVisible() && QTest::qWaitForWindowExposed(list) ? list : nullptr;
    }

    // On an X server the key goes through the server (and the completion list's keyboard grab); elsewhere
    // it goes to the open popup, or to the widget with the focus.
    static void RealKey(Qt::Key key, const char* name)
    {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (QGuiApplication::platformName() == QLatin1String("xcb") && !xdotool.isEmpty()) {
            QProcess::execute(xdotool, {QStringLiteral("key"), QString::fromLatin1(name)});
            return;
        }
        QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        if (target)
            QTest::keyClick(target, key);
    }

    QTemporaryDir folderA;
    QTemporaryDir folderB;
    const QString csv = QStringLiteral("CSV (*.csv)");
};

TEST_F(FileSelect, CancelSendsCancelAndAHideSendsNothing)
{
    Run(App::FileSelectType::Save, "x", csv, Request::SaveListCsv, [](FileSelectView* d) { d->reject(); });
    ASSERT_EQ(creator->Count(), 1u);
    EXPECT_EQ(creator->Records()[0].type, ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON);
    EXPECT_FALSE(creator->Records()[0].payload.isValid());

    creator->Clear();
    Run(App::FileSelectType::Open, "x", csv, Request::OpenCmfFile, [this](FileSelectView*) {
        emit store->broadcast_HideFileSelectDialog();
    });
    EXPECT_EQ(creator->Count(), 0u);
    EXPECT_FALSE(controller->CurrentView()->isVisible());
    // The next dialog's cancel is answered again.
    Run(App::FileSelectType::Open, "x", csv, Request::OpenCmfFile, [](FileSelectView* d) { d->reject(); });
    EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON});
}

TEST_F(FileSelect, AcceptSendsTheFileItsFolderAndTheCodeAndTheNextDialogOpensThere)
{
    controller->SetDirectoryPath(folderA.path());
    const QString chosen = folderB.filePath(QStringLiteral("cal.ucfh"));
    {
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Run(App::FileSelectType::Open, "", QStringLiteral("User calibration (*.ucfh)"), Request::OpenUserCalibFile,
        [&](FileSelectView* d) {
            EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(folderA.path()).canonicalPath());
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(d->windowTitle(), "Title");
            AcceptTyped(d, chosen);
        });
    const App::FileSelectOutputPayLoad answer = LastAccept();
    EXPECT_EQ(answer.filePath, chosen);
    EXPECT_EQ(answer.folderPath, QFileInfo(chosen).absolutePath());
    EXPECT_EQ(answer.requestCode, Request::OpenUserCalibFile);

    // Another request, another kind: it opens where the last file was chosen.
    Run(App::FileSelectType::Save, "Read_1_2", csv, Request::SaveGraphImage, [&](FileSelectView* d) {
        EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(folderB.path()).canonicalPath());
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d->fileMode(), QFileDialog::AnyFile);
        d->reject();
    });
}

TEST_F(FileSelect, ATypedNameGetsTheSuffixOfTheSelectedFilter)
{
    controller->SetDirectoryPath(folderA.path());
    Run(App::FileSelectType::Save, "Read_123_20261215", csv, Request::SaveListCsv,
        [](FileSelectView* d) { AcceptTyped(d, QStringLiteral("Read_123_20261215")); });
    EXPECT_EQ(LastAccept().filePath, folderA.filePath(QStringLiteral("Read_123_20261215.csv")));

    const QString filters = QStringLiteral("Text (*.txt);;User calibration (*.ucfh *.ucfd)");
    Run(App::FileSelectType::Save, "ch1", filters, Request::SaveUserCalibFile, [](FileSelectView* d) {
        d->selectNameFilter(QStringLiteral("User calibration (*.ucfh *.ucfd)"));
        emit d->filterSelected(QStringLiteral("User calibration (*.ucfh *.ucfd)"));
        AcceptTyped(d, QStringLiteral("ch1"));
    });
    EXPECT_EQ(LastAccept().filePath, folderA.filePath(QStringLiteral("ch1.ucfh")));
    EXPECT_EQ(LastAccept().requestCode, Request::SaveUserCalibFile);
}


// In the program's style sheet and each language: a name in the file list reads clearly on its
// panel, Save and Cancel read as enabled buttons with room around their texts (and dimmer once
// disabled), and the size, type and date columns show their texts whole within the list's width.
TEST_F(FileSelect, NamesButtonsAndColumnsReadInEveryLanguage)
{
    // Texts wider than Qt's samples for the columns: a size of four digits before the point (a sparse
    // file) and the type of a text file.
    const QString name = QStringLiteral("Read_1_2.csv");
    for (const auto& [file, size] : {std::pair{name, qint64(73000)}, std::pair{QStringLiteral("Read_1_2.txt"),
                                                                                qint64(1023) << 20}}) {
        QFile f(folderA.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
    }
    const QString folder = DialogTest::ScreenshotFolder("file-dialog");
    for (const DialogTest::ShotLanguage& language : DialogTest::shotLanguages) {
        SCOPED_TRACE(language.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(language.language));
        controller->SetDirectoryPath(folderA.path());
        Run(App::FileSelectType::Save, "Read_1_3", QStringLiteral("Lists (*.csv *.txt)"), Request::SaveListCsv,
            [&](FileSelectView* d) {
            auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(tree, nullptr);
            ASSERT_NE(buttons, nullptr);
            // Waits (bounded) for the folder's listing with the file's size, read on Qt's own thread.
            const auto row = [&] { return tree->model()->index(1, 1, tree->rootIndex()); };
            for (int i = 0; i < 5000 && (!row().isValid() || row().data().toString().isEmpty()); ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            ASSERT_TRUE(row().isValid()) << "the folder's listing never came";
            // Narrow, as a dialog beside the program's windows: the columns must still show their texts.
            d->resize(d->minimumSizeHint().expandedTo(QSize(640, 420)));
            QCoreApplication::processEvents();
            const QImage shot = d->grab().toImage();
            EXPECT_TRUE(shot.save(folder + QStringLiteral("/%1_save.png").arg(QLatin1String(language.name))));

            EXPECT_LE(tree->header()->length(), tree->viewport()->width()) << "a column lies beyond the list's edge";
            const QAbstractItemView* items = tree;  // its size hint is public on the base class
            for (int column = 1; column < 4; ++column)
                EXPECT_LE(items->sizeHintForColumn(column), tree->columnWidth(column))
                    << "column " << column << " cuts "
                    << tree->model()->index(1, column, tree->rootIndex()).data().toString().toStdString();

            const QModelIndex nameIndex = tree->model()->index(0, 0, tree->rootIndex());
            ASSERT_EQ(nameIndex.data().toString(), name);
            const QRect cell = tree->visualRect(nameIndex);
            const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree) + 6;
            const QRect text(tree->viewport()->mapTo(d, cell.topLeft() + QPoint(icon, 0)),
                             QSize(QFontMetrics(tree->font()).horizontalAdvance(name), cell.height()));
            const DisabledLook::Look nameLook = DisabledLook::Sample(shot, text);
            EXPECT_GE(nameLook.Contrast(), 120) << "file name ink " << nameLook.ink << " on " << nameLook.background;

            for (QPushButton* button : {buttons->button(QDialogButtonBox::Save), buttons->button(QDialogButtonBox::Cancel)}) {
                ASSERT_NE(button, nullptr);
                SCOPED_TRACE(button->text().toStdString());
                const QRect rect(button->mapTo(d, QPoint(0, 0)), button->size());
                const QFontMetrics metrics(button->font());
                EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + 32);
                // The line's full height (a desktop's fonts may have tall ones) with a few pixels
                // above and below.
                EXPECT_GE(button->height(), metrics.height() + 8);
                ASSERT_TRUE(button->isEnabled());
                const DisabledLook::Look on = DisabledLook::Sample(shot, rect);
                button->setEnabled(false);
                const DisabledLook::Look off = DisabledLook::Sample(d->grab().toImage(), rect);
                button->setEnabled(true);
                EXPECT_GE(on.Contrast(), 100) << "ink " << on.ink << " on " << on.background;
                EXPECT_LE(off.Contrast(), on.Contrast() - 40) << "disabled ink " << off.ink << " on " << off.background;
            }
            d->reject();
        });
    }
    qApp->setStyleSheet(QString());
}

// A typed name opens the name field's completion list: it reads as dark as the dialog, and one
// click on Save or Open beside it accepts what was typed (the press that closes it is not lost).
TEST_F(FileSelect, OneClickBesideTheCompletionListAcceptsTheTypedName)
{
    {
        QFile f(folderA.filePath(QStringLiteral("Read_1_2.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::English));
    const struct {
        App::FileSelectType type;
        const char* typed;
        const char* chosen;
    } cases[] = {{App::FileSelectType::Save, "Read_1", "Read_1.csv"},
                 {App::FileSelectType::Open, "Read_1_2.csv", "Read_1_2.csv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        creator->Clear();
        controller->SetDirectoryPath(folderA.path());
        Run(c.type, QString(), csv, Request::SaveListCsv, [&](FileSelectView* d) {
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(edit->completer(), nullptr);
            QAbstractItemView* list = edit->completer()->popup();
            // Qt lists the folder on a thread of its own: typed again until the list offers the file.
            for (int i = 0; i < 100 && !list->isVisible(); ++i) {
                edit->clear();
                QTest::keyClicks(edit, QString::fromLatin1(c.typed));
                QTest::qWait(20);
            }
            ASSERT_TRUE(list->isVisible()) << "no completion list opened";
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
            QCoreApplication::processEvents();
            const QImage shown = list->grab().toImage();
            const QString shots = DialogTest::ScreenshotFolder("file-dialog");
            d->grab().save(shots + QStringLiteral("/completion_%1_dialog.png").arg(QGuiApplication::platformName()));
            shown.save(shots + QStringLiteral("/completion_%1_list.png").arg(QGuiApplication::platformName()));
            const QRgb inside = shown.pixel(shown.width() - 4, shown.height() - 4);
            EXPECT_LT(qGray(inside), 64) << "completion list background " << std::hex << inside;
            QPushButton* accept = box->button(c.type == App::FileSelectType::Save ? QDialogButtonBox::Save
                                                                                  : QDialogButtonBox::Open);
            ASSERT_NE(accept, nullptr);
            RealClick(accept);
            for (int i = 0; i < 200 && d->isVisible(); ++i)
                QTest::qWait(10);
            EXPECT_FALSE(d->isVisible()) << "the first click did not accept";
            if (d->isVisible())
                d->reject();
        });
        ASSERT_FALSE(creator->Records().empty());
        EXPECT_EQ(LastAccept().filePath, folderA.filePath(QString::fromLatin1(c.chosen)));
    }
    qApp->setStyleSheet(QString());
}

// Return on a typed name while its completion list is open accepts the name, and the list goes with
// the dialog: nothing of it stays on the screen.
TEST_F(FileSelect, ReturnOnATypedNameLeavesNoCompletionListOnScreen)
{
    {
        QFile f(folderA.filePath(QStringLiteral("Read_1_2.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        App::FileSelectType type;
        const char* typed;
        const char* chosen;
    } cases[] = {{App::FileSelectType::Save, "Read_1", "Read_1.csv"},
                 {App::FileSelectType::Open, "Read_1_2.csv", "Read_1_2.csv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        creator->Clear();
        controller->SetDirectoryPath(folderA.path());
        QPointer<QAbstractItemView> list;
        Run(c.type, QString(), csv, Request::SaveListCsv, [&](FileSelectView* d) {
            list = TypeUntilListed(d, QString::fromLatin1(c.typed));
            ASSERT_NE(list, nullptr) << "no completion list opened";
            RealKey(Qt::Key_Return, "Return");
            for (int i = 0; i < 200 && d->isVisible(); ++i)
                QTest::qWait(10);
            if (d->isVisible()) {
                ADD_FAILURE() << "Return did not accept";
                d->reject();
            }
        });
        EXPECT_EQ(LastAccept().filePath, folderA.filePath(QString::fromLatin1(c.chosen)));
        // What stays after the dialog has ended: settled, then looked at.
        for (int i = 0; i < 20; ++i)
            QTest::qWait(10);
        ASSERT_FALSE(list.isNull());
        EXPECT_FALSE(list->isVisible()) << "the completion list stays on the screen, " << list->width() << "x" << list->height();
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible() && window->windowType() == Qt::Popup) << window->metaObject()->className();
    }
}

// A name typed without its suffix opens the file as a Save of the same name wrote it: Open is
// enabled and takes the name with the selected filter's suffix; a name with its suffix stays as it is.
TEST_F(FileSelect, OpenFindsATypedNameWithTheSuffixOfTheSelectedFilter)
{
    for (const char* name : {"Conditions.dat", "Old.dat"}) {
        QFile f(folderA.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString dat = QStringLiteral("Measurement condition file (*.dat)");
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {{"Conditions", "Conditions.dat"}, {"Old.dat", "Old.dat"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        creator->Clear();
        controller->SetDirectoryPath(folderA.path());
        Run(App::FileSelectType::Open, QString(), dat, Request::SaveListCsv, [&](FileSelectView* d) {
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(TypeUntilListed(d, QString::fromLatin1(c.typed)), nullptr) << "no completion list opened";
            QPushButton* open = box->button(QDialogButtonBox::Open);
            ASSERT_NE(open, nullptr);
            EXPECT_TRUE(open->isEnabled()) << "Open is disabled for " << c.typed;
            // A click beside an open completion list closes it first and still reaches Open.
            RealClick(open);
            for (int i = 0; i < 200 && d->isVisible(); ++i)
                QTest::qWait(10);
            if (d->isVisible()) {
                ADD_FAILURE() << "the click on Open did not accept";
                d->reject();
            }
        });
        EXPECT_EQ(LastAccept().filePath, folderA.filePath(QString::fromLatin1(c.chosen)));
    }
}

// The type column names the program's own files by the dialog's filter, in the interface
// language: a user calibration reference file is no video, whatever the desktop's types say.
TEST_F(FileSelect, TheTypeColumnNamesTheProgramsOwnFilesInTheInterfaceLanguage)
{
    for (const char* file : {"target.lrv", "notes.txt"}) {
        QFile f(folderA.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        App::Language language;
        const char* filter;
        const char* type;
    } cases[] = {{App::English, "User calib reference value (*.lrv)", "User calib reference value"},
                 {App::Japanese, "ユーザー校正基準値 (*.lrv)", "ユーザー校正基準値"},
                 {App::Chinese, "用户校准参考值 (*.lrv)", "用户校准参考值"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(DialogTest::UseShotLanguage(c.language));
        controller->SetDirectoryPath(folderA.path());
        const QString filter = QString::fromUtf8(c.filter) + QStringLiteral(";;All (*)");
        Run(App::FileSelectType::Open, QString(), filter, Request::OpenCmfFile, [&](FileSelectView* d) {
            d->selectNameFilter(QStringLiteral("All (*)"));
            auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(tree, nullptr);
            const auto typeOf = [&](const QString& name) {
                const QAbstractItemModel* model = tree->model();
                for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row)
                    if (model->index(row, 0, tree->rootIndex()).data().toString() == name)
                        return model->index(row, 2, tree->rootIndex()).data().toString();
                return QString();
            };
            for (int i = 0; i < 500 && (typeOf(QStringLiteral("target.lrv")).isEmpty() ||
                                        typeOf(QStringLiteral("notes.txt")).isEmpty()); ++i)
                QTest::qWait(10);
            EXPECT_EQ(typeOf(QStringLiteral("target.lrv")), QString::fromUtf8(c.type));
            const QString text = typeOf(QStringLiteral("notes.txt"));
            EXPECT_FALSE(text.isEmpty());
            EXPECT_NE(text, QString::fromUtf8(c.type));
            d->reject();
        });
    }
    qApp->setStyleSheet(QString());
}

// Any other file is named as the desktop's mime database names its type in the interface language,
// whatever the session's: each case a session and an interface language, over type files of this
// test's own in the first XDG data folder (a zh_TW name is no Chinese one, a type without a name in
// the language takes its plain one, a file without a suffix the type its contents give).
TEST_F(FileSelect, TheTypeColumnNamesOtherFilesInTheInterfaceLanguageOfTheMimeDatabase)
{
    const QMimeDatabase types;
    for (const auto& [file, type] : {std::pair{"a.pdf", "application/pdf"}, std::pair{"a.txt", "text/plain"}})
        if (types.mimeTypeForFile(QString::fromLatin1(file), QMimeDatabase::MatchExtension).name() != QLatin1String(type))
            GTEST_SKIP() << "the system's mime database gives no " << type << " for " << file;
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const auto writeType = [&](const char* type, const char* comments) {
        const QString path = data.filePath(QStringLiteral("mime/%1.xml").arg(QLatin1String(type)));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<mime-type xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\" type=\"") +
                type + "\">\n" + comments + "\n</mime-type>\n");
    };
    writeType("application/pdf", "<glob pattern=\"*.pdf\"/><comment>Document in PDF</comment>"
                                  "<comment xml:lang=\"zh_TW\">PDF 文件</comment><comment xml:lang=\"zh_CN\">PDF 文档</comment>"
                                  "<comment xml:lang=\"ja\">PDF 文書</comment>");
    writeType("text/plain", "<comment xml:lang=\"ko\">일반 텍스트</comment><comment>Text without markup</comment>"
                            "<comment xml:lang=\"zh\">无格式文本</comment>");
    // The session: its data folder (the test's database first) and its language, the default locale.
    struct Session {
        explicit Session(const QString& dataHome, const QLocale& locale) : saved(qgetenv("XDG_DATA_HOME"))
        {
            qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
            QLocale::setDefault(locale);
        }
        ~Session()
        {
            if (saved.isNull())
                qunsetenv("XDG_DATA_HOME");
            else
                qputenv("XDG_DATA_HOME", saved);
            QLocale::setDefault(LocalizationUtil::DefaultLocale());
        }
        const QByteArray saved;
    };
    const struct {
        QLocale session;
        App::Language language;
        const char* name;
        const char* pdf;
        const char* text;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), App::Japanese, "ja", "PDF 文書", "Text without markup"},
                 {QLocale(QLocale::English, QLocale::UnitedStates), App::Chinese, "zh", "PDF 文档", "无格式文本"},
                 {QLocale(QLocale::Japanese, QLocale::Japan), App::English, "en", "Document in PDF", "Text without markup"}};
    const QString shots = DialogTest::ScreenshotFolder("file-dialog");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Session session(data.path(), c.session);
        ASSERT_TRUE(DialogTest::UseShotLanguage(c.language));
        // A folder of its own, so the listing (and Qt's types) are made in this case's session.
        const QString folder = folderA.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* file : {"report.pdf", "notes.txt", "notes"}) {
            QFile f(folder + QLatin1Char('/') + QLatin1String(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Measured on the second bench.\n");
        }
        controller->SetDirectoryPath(folder);
        Run(App::FileSelectType::Open, QString(), QStringLiteral("All (*)"), Request::OpenCmfFile, [&](FileSelectView* d) {
            auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(tree, nullptr);
            const auto typeOf = [&](const char* name) {
                const QAbstractItemModel* model = tree->model();
                for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row)
                    if (model->index(row, 0, tree->rootIndex()).data().toString() == QLatin1String(name))
                        return model->index(row, 2, tree->rootIndex()).data().toString();
                return QString();
            };
            const bool listed = QTest::qWaitFor([&] {
                return !typeOf("report.pdf").isEmpty() && !typeOf("notes.txt").isEmpty() && !typeOf("notes").isEmpty();
            }, 15000);
            EXPECT_TRUE(listed) << "the folder's listing never came";
            EXPECT_EQ(typeOf("report.pdf"), QString::fromUtf8(c.pdf));
            EXPECT_EQ(typeOf("notes.txt"), QString::fromUtf8(c.text));
            EXPECT_EQ(typeOf("notes"), QString::fromUtf8(c.text));
            d->resize(d->minimumSizeHint().expandedTo(QSize(640, 420)));
            QCoreApplication::processEvents();
            EXPECT_TRUE(d->grab().save(shots + QStringLiteral("/%1_types.png").arg(QLatin1String(c.name))));
            const QAbstractItemView* items = tree;  // its size hint is public on the base class
            EXPECT_LE(items->sizeHintForColumn(2), tree->columnWidth(2)) << "the type column cuts its names";
            d->reject();
        });
    }
    qApp->setStyleSheet(QString());
}

// A filter that lists its patterns with semicolons, as the user CMF and user calibration ones do:
// a file of each pattern is offered and opened by its typed name.
TEST_F(FileSelect, EachPatternOfAFilterWithSemicolonsOffersItsFiles)
{
    controller->SetDirectoryPath(folderA.path());
    const QString filters = QStringLiteral("User calib reference value (*.lrv);;User-defined CMF (*.txt; *.bin)");
    for (const QString& name : {QStringLiteral("observer.txt"), QStringLiteral("observer.bin")}) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folderA.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        creator->Clear();
        Run(App::FileSelectType::Open, QString(), filters, Request::OpenCmfFile, [&](FileSelectView* d) {
            d->selectNameFilter(QStringLiteral("User-defined CMF (*.txt *.bin)"));
            EXPECT_EQ(d->selectedNameFilter(), QStringLiteral("User-defined CMF (*.txt *.bin)"));
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, name);
            auto* box = d->findChild<QDialogButtonBox*>();
            ASSERT_NE(box, nullptr);
            QPushButton* open = nullptr;
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    open = qobject_cast<QPushButton*>(b);
            ASSERT_NE(open, nullptr);
            EXPECT_TRUE(open->isEnabled());
            QTest::mouseClick(open, Qt::LeftButton);
        });
        EXPECT_EQ(LastAccept().filePath, folderA.filePath(name));
    }
}

TEST_F(FileSelect, SuffixOfAFilterIsItsFirstPlainPattern)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CSV (*.csv)", "csv"},       {"Calibration (*.ncf *.lcf)", "ncf"}, {"*.png", "png"},
        {"All files (*)", ""},        {"All files (*.*)", ""},              {"", ""},
        {"Odd (*.c?v)", ""},          {"Name (data.csv)", ""}};
    for (const auto& [filter, suffix] : cases)
        EXPECT_EQ(FileSelectView::SuffixOfFilter(filter), suffix) << filter;
}

// On the desktop, else in the home folder; never in the working folder (the program's own, whose
// every file the dialog would read).
TEST_F(FileSelect, StartsOnTheDesktopOrInTheHomeFolderNeverTheWorkingFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(folderA.path());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    const QString desktop = home.filePath(QStringLiteral("Desktop"));

    log.Clear();
    const FileSelectViewController withoutDesktop(view, store, creator);
    const FileSelectView dialogWithoutDesktop(nullptr);
    const QStringList saidWithoutDesktop = log.Texts();
    ASSERT_TRUE(QDir().mkpath(desktop));
    log.Clear();
    const FileSelectViewController withDesktop(view, store, creator);
    const FileSelectView dialogWithDesktop(nullptr);
    const QStringList saidWithDesktop = log.Texts();

    QDir::setCurrent(workingFolder);
    qputenv("HOME", savedHome);
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    EXPECT_EQ(withoutDesktop.DirectoryPath(), QDir(home.path()).absolutePath());
    EXPECT_EQ(QDir(dialogWithoutDesktop.directory()).absolutePath(), QDir(home.path()).absolutePath());
    EXPECT_EQ(saidWithoutDesktop, QStringList{QStringLiteral("WarningLog: FileSelectViewController::SetDirectoryPath: "
                                                             "Unable to set %1 as file select directory")
                                                  .arg(desktop)});
    EXPECT_EQ(withDesktop.DirectoryPath(), QDir(desktop).absolutePath());
    EXPECT_EQ(QDir(dialogWithDesktop.directory()).absolutePath(), QDir(desktop).absolutePath());
    EXPECT_TRUE(saidWithDesktop.isEmpty());
}

TEST_F(FileSelect, AppInfoFolderIsTakenOnlyWhenItExists)
{
    controller->SetDirectoryPath(folderA.path());
    log.Clear();
    App::AppSetupInfo info;
    emit store->broadcast_UpdatedGlobalAppInfo(info);
    DialogTest::Deliver();
    EXPECT_EQ(controller->DirectoryPath(), QDir(folderA.path()).absolutePath());
    EXPECT_TRUE(log.Texts().isEmpty());

    info.lastFileSelectPath = folderA.filePath(QStringLiteral("gone"));
    emit store->broadcast_UpdatedGlobalAppInfo(info);
    DialogTest::Deliver();
    EXPECT_EQ(controller->DirectoryPath(), QDir(folderA.path()).absolutePath());
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("WarningLog: FileSelectViewController::SetDirectoryPath: Unable "
                                                      "to set %1 as file select directory")
                                           .arg(info.lastFileSelectPath)});

    info.lastFileSelectPath = folderB.path();
    emit store->broadcast_UpdatedGlobalAppInfo(info);
    DialogTest::Deliver();
    EXPECT_EQ(controller->DirectoryPath(), QDir(folderB.path()).absolutePath());
}

TEST_F(FileSelect, ParentIsTheColourWindowOnTheActiveScreenAndTheMainWindowBeforeItIsKnown)
{
    QWidget colorWindow;
    QWidget colorWindowSetting;
    colorWindow.show();
    mainWindow.show();
    QApplication::setActiveWindow(&mainWindow);
    Run(App::FileSelectType::Open, "", csv, Request::OpenCmfFile, [&](FileSelectView* d) {
        ExpectShownAbove(d, &mainWindow);
        d->reject();
    });
    EXPECT_EQ(controller->CurrentView()->parentWidget(), &mainWindow);

    controller->SetParentWidgets(&colorWindow, &colorWindowSetting);
    QApplication::setActiveWindow(&mainWindow);
    Run(App::FileSelectType::Open, "", csv, Request::OpenCmfFile, [&](FileSelectView* d) {
        ExpectShownAbove(d, &colorWindow);
        EXPECT_TRUE(d->isWindow());
        d->reject();
    });
    EXPECT_EQ(controller->CurrentView()->parentWidget(), &colorWindow);
    colorWindow.hide();
    colorWindowSetting.show();
    QApplication::setActiveWindow(&mainWindow);
    Run(App::FileSelectType::Open, "", csv, Request::OpenCmfFile, [&](FileSelectView* d) {
        ExpectShownAbove(d, &colorWindowSetting);
        d->reject();
    });
    EXPECT_EQ(controller->CurrentView()->parentWidget(), &colorWindowSetting);
    colorWindowSetting.hide();
    QApplication::setActiveWindow(&mainWindow);
    Run(App::FileSelectType::Open, "", csv, Request::OpenCmfFile, [&](FileSelectView* d) {
        ExpectShownAbove(d, &mainWindow);
        EXPECT_EQ(d->windowType(), Qt::Dialog);
        d->reject();
    });
    EXPECT_EQ(controller->CurrentView()->parentWidget(), &mainWindow);
}

// A window-modal dialog that dims itself while its file dialog is open, as the measure-setting
// dialog does for Import, Export and a user CMF: the file dialog over it takes clicks and keys.
TEST_F(FileSelect, ADialogOverAWindowThatDimsItselfTakesTheClicksAndKeys)
{
    mainWindow.resize(800, 600);
    mainWindow.show();
    QDialog settings(&mainWindow);
    settings.resize(400, 300);
    settings.open();
    QApplication::setActiveWindow(&settings);
    QWidget colorWindow;
    QWidget colorWindowSetting;
    controller->SetParentWidgets(&colorWindow, &colorWindowSetting);
    const struct {
        App::FileSelectType type;
        bool accept;
    } cases[] = {{App::FileSelectType::Save, true}, {App::FileSelectType::Open, true}, {App::FileSelectType::Open, false}};
    const QString path = folderA.filePath(QStringLiteral("typed.csv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type == App::FileSelectType::Save ? "save" : "open") + (c.accept ? " accept" : " cancel"));
        creator->Clear();
        settings.setEnabled(true);
        QApplication::setActiveWindow(&settings);  // its button was pressed
        controller->SetDirectoryPath(folderA.path());
        Run(c.type, QString(), csv, Request::ExportMeasSettings, [&](FileSelectView* d) {
            settings.setEnabled(false);  // the dimming that follows the request
            ExpectShownAbove(d, &settings);
            EXPECT_TRUE(d->isEnabled());
            EXPECT_EQ(QApplication::activeModalWidget(), d);
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isEnabled());
            // A saved name gets the filter's suffix; an opened one names the file written before.
            const QString name = c.type == App::FileSelectType::Save ? QStringLiteral("typed") : QStringLiteral("typed.csv");
            QTest::keyClicks(edit, name);
            EXPECT_EQ(edit->text(), name);
            auto* box = d->findChild<QDialogButtonBox*>();
            ASSERT_NE(box, nullptr);
            QPushButton* button = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                const QDialogButtonBox::ButtonRole role = box->buttonRole(b);
                if (role == (c.accept ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole))
                    button = qobject_cast<QPushButton*>(b);
            }
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        });
        if (c.accept) {
            EXPECT_EQ(LastAccept().filePath, path);
        } else {
            EXPECT_EQ(creator->Types(), std::vector<ActionType>{ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON});
        }
        EXPECT_EQ(controller->CurrentView()->parentWidget(), &settings);
        if (c.type == App::FileSelectType::Save) {
            QFile file(path);  // the file that the next case opens
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // The last dialog still reported active when the next is asked for: the next one opens over
    // that dialog's window and lives on when the last one is released.
    QApplication::setActiveWindow(controller->CurrentView());
    Run(App::FileSelectType::Open, QString(), csv, Request::OpenCmfFile, [&](FileSelectView* d) {
        ExpectShownAbove(d, &settings);
        d->reject();
    });
    EXPECT_EQ(controller->CurrentView()->parentWidget(), &settings);
    settings.setEnabled(true);
    settings.reject();
}

TEST_F(FileSelect, WithoutTheDialogTypeTheViewStaysATopLevelWindow)
{
    mainWindow.resize(400, 300);
    mainWindow.show();
    FileSelectView dialog(&mainWindow);
    dialog.DropDialogType();
    EXPECT_TRUE(dialog.isWindow());
    EXPECT_EQ(dialog.windowType(), Qt::Window);
    EXPECT_EQ(dialog.parentWidget(), &mainWindow);
    dialog.show();
    EXPECT_TRUE(dialog.isWindow());
    dialog.hide();
}

} // namespace
