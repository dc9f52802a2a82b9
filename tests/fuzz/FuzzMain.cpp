// libFuzzer entry of one target; LUMIVO_FUZZ_ENTRY names its FuzzEntry function.
#include "FuzzEntries.h"

#ifdef LUMIVO_FUZZ_QT
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QtGlobal>

#include <cstdlib>
#include <string>
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
#ifdef LUMIVO_FUZZ_QT
    // Per-user folders of the process's own, without a "debug" folder, so nothing is logged to files.
    static const std::string home = QDir::tempPath().toStdString() + "/lumivo-fuzz-" + std::to_string(QCoreApplication::applicationPid());
    QDir().mkpath(QString::fromStdString(home));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication app(*argc, *argv);
#else
    (void)argc;
    (void)argv;
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzEntry::LUMIVO_FUZZ_ENTRY(data, size);
}
