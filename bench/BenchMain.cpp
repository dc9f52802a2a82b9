// The benchmark program's main: an offscreen QApplication first, for benchmarks that draw text.
// The per-user, configuration, runtime and lock folders are the build tree's, so a benchmark that
// runs the whole program touches nothing of the user's. The program's library reads the per-user
// folder while it is loaded, before main: the benchmarks start themselves again with the folders set.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString home = QStringLiteral(LUMIVO_BINARY_DIR "/testhome/lumivo_bench");
    bool restart = false;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "VQX_LOCKDIR"}) {
        const QString folder = home + u'/' + QString::fromLatin1(name).toLower();
        if (qEnvironmentVariable(name) == folder)
            continue;
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(folder));
        restart = true;
    }
    if (restart) {
        execv("/proc/self/exe", argv);
        std::perror("lumivo_bench: cannot start again with the build tree's folders");
        return 1;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
