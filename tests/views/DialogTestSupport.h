#pragma once

// Driving a dialog controller offscreen: queued store signals, and checks made inside a modal run.
#include "app/StoreSignals.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "support/LogCapture.h"
#include "support/RecordingActionCreator.h"
#include "views/FrameCoalescer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace DialogTest {

// Collects Qt's warnings while it lives (a second exec of a running dialog warns).
class QtWarnings {
public:
    QtWarnings() { previous = qInstallMessageHandler(&QtWarnings::Handle); }
    ~QtWarnings() { qInstallMessageHandler(previous); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;
    static QStringList& Texts()
    {
        static QStringList texts;
        return texts;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // The offscreen platform's notices about window-manager calls it cannot honour are no fault.
        if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith(QLatin1String("This plugin does not support")))
            Texts() << text;
    }
    QtMessageHandler previous = nullptr;
};

// Delivers the store's queued signals (and what they post in turn).
inline void Deliver()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        // What a window shows at most once a frame, shown now.
        FrameCoalescer::FlushAll();
    }
}

// Emits `show`, runs `inside` within the modal run it starts, then emits `hide`. The callback is
// posted after the show signal, so it runs in the dialog's own event loop; the hide signal is queued
// behind it and ends that loop. Returns once the show slot has returned; false when the checks did
// not run inside a shown dialog.
inline bool WhileModal(QDialog* dialog, const std::function<void()>& show, const std::function<void()>& hide,
                       const std::function<void()>& inside)
{
    bool ran = false;
    bool visibleInside = false;
    QTimer guard;  // upper bound only: a run nobody hides would block the test binary
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, dialog, &QWidget::hide);
    guard.start(20000);
    show();
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        visibleInside = dialog->isVisible();
        inside();
        hide();
    });
    Deliver();
    if (!ran)
        QCoreApplication::processEvents();
    guard.stop();
    return ran && visibleInside && !dialog->isVisible();
}

// True when the label's text fits its width on one line, or it wraps within its height.
inline bool LabelFits(const QLabel* label)
{
    const QFontMetrics metrics(label->font());
    if (label->wordWrap())
        return metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text()).height()
               <= label->contentsRect().height();
    return metrics.horizontalAdvance(label->text()) <= label->contentsRect().width();
}

// True when the text fits the width on one line.
inline bool FitsWidth(const QFont& font, const QString& text, int width)
{
    return QFontMetrics(font).horizontalAdvance(text) <= width;
}

// The folder a screenshot test writes into: LUMIVO_SCREENSHOT_DIR (the run on Xvfb), otherwise
// build/screenshots/<name>. Created when missing.
inline QString ScreenshotFolder(const char* name)
{
    const QString folder = qEnvironmentVariableIsSet("LUMIVO_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("LUMIVO_SCREENSHOT_DIR")
                               : QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/") + QLatin1String(name);
    QDir().mkpath(folder);
    return folder;
}

// The languages every dialog is photographed in, with their file-name prefixes.
struct ShotLanguage {
    App::Language language;
    const char* name;
};
inline constexpr ShotLanguage shotLanguages[] = {{App::English, "en"}, {App::Japanese, "ja"}, {App::Chinese, "zh"}};

// The language's texts and font with the application's style sheet, as the program starts with them.
inline bool UseShotLanguage(App::Language language)
{
    if (!LoadLocalizationResource(qApp, language))
        return false;
    static const bool fontRegistered = (CommonUtil::RegisterAppFont(), true);
    (void)fontRegistered;
    CommonUtil::ApplyAppFont(std::shared_ptr<QApplication>(qApp, [](QApplication*) {}), language);
    qApp->setStyleSheet(CommonUtil::LoadStyleSheet());
    return true;
}

// The progress window's slash labels are " / " squeezed into 10 pixels on purpose: the slash itself
// shows whole when it is centred and no wider than the label.
inline bool SlashShows(const QLabel* label)
{
    return label->alignment().testFlag(Qt::AlignHCenter) &&
           QFontMetrics(label->font()).boundingRect(QStringLiteral("/")).width() <= label->contentsRect().width();
}

// Saves the view as <folder>/<language>_<file>.png and checks that every visible label fits.
inline void Shoot(QWidget* view, const QString& folder, const char* language, const QString& file)
{
    const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(language), file);
    EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
    for (const QLabel* label : view->findChildren<QLabel*>())
        EXPECT_TRUE(!label->isVisibleTo(view) || label->text().isEmpty() ||
                    (label->objectName().endsWith(QLatin1String("Slash")) ? SlashShows(label) : LabelFits(label)))
            << language << ' ' << file.toStdString() << ' ' << label->objectName().toStdString();
}

// No Qt warning was collected since the last call; forgets what was.
inline void ExpectNoQtWarnings()
{
    EXPECT_TRUE(QtWarnings::Texts().isEmpty()) << QtWarnings::Texts().join('\n').toStdString();
    QtWarnings::Texts().clear();
}

// A dialog view with its controller on a bare store and a recording action creator, English texts,
// the debug log captured (emptied after the language line) and no Qt warning allowed.
template <typename View, typename Controller>
class Fixture : public ::testing::Test {
protected:
    Fixture()
    {
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        log.Clear();
        view = std::make_shared<View>(&mainWindow);
        controller = std::make_unique<Controller>(view, store, creator);
    }
    ~Fixture() override
    {
        view->hide();
        LoadLocalizationResource(qApp, App::English);
        ExpectNoQtWarnings();
    }

    LogCapture log;
    QtWarnings warnings;
    QWidget mainWindow;
    std::shared_ptr<StoreSignals> store = std::make_shared<StoreSignals>();
    std::shared_ptr<RecordingActionCreator> creator = std::make_shared<RecordingActionCreator>();
    std::shared_ptr<View> view;
    std::unique_ptr<Controller> controller;
};

} // namespace DialogTest
