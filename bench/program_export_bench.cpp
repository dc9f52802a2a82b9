// The list's Save to CSV and Copy to Clipboard of the full list (40,000 rows x 443 columns) on the
// program's own road: the whole program (store, dispatcher, operations, windows) against a
// simulated instrument, in a process of its own (bench/road/ExportRoadMain.cpp), from the user's
// click to the file complete and to the clipboard set. Reported: wall time and CPU-seconds of the
// process for each, and the sha256 of the saved file and of the clipboard text, to compare builds.
// Pin it with taskset: the program inherits the cores.
#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QMap<QString, QString> RunRoad(QString& error)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString home = QDir::cleanPath(bin + QStringLiteral("/../testhome/lumivo_export_road"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"data", "config", "lock", "run"})
        QDir().mkpath(home + u'/' + QLatin1String(folder));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("VQX_LOCKDIR"), home + QStringLiteral("/lock"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(bin + QStringLiteral("/lumivo_export_road"), {});
    QMap<QString, QString> figures;
    if (!program.waitForFinished(600000) || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0) {
        error = QStringLiteral("the program's road failed (exit %1)").arg(program.exitCode());
        return figures;
    }
    for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
        const qsizetype at = line.indexOf('=');
        if (at > 0)
            figures.insert(QString::fromLatin1(line.left(at)), QString::fromLatin1(line.mid(at + 1)));
    }
    return figures;
}

void BM_ProgramExport(benchmark::State& state)
{
    double saveMs = 0, saveCpu = 0, copyMs = 0, copyCpu = 0, bytes = 0;
    QString saveHash, copyHash;
    for (auto _ : state) {
        QString error;
        const QMap<QString, QString> f = RunRoad(error);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toLocal8Bit().constData());
            return;
        }
        saveMs += f.value(QStringLiteral("save_ms")).toDouble();
        saveCpu += f.value(QStringLiteral("save_cpu_s")).toDouble();
        copyMs += f.value(QStringLiteral("copy_ms")).toDouble();
        copyCpu += f.value(QStringLiteral("copy_cpu_s")).toDouble();
        bytes = f.value(QStringLiteral("save_bytes")).toDouble();
        saveHash = f.value(QStringLiteral("save_sha256"));
        copyHash = f.value(QStringLiteral("copy_sha256"));
        state.SetIterationTime((f.value(QStringLiteral("save_ms")).toDouble() + f.value(QStringLiteral("copy_ms")).toDouble()) / 1000.0);
    }
    std::fprintf(stderr, "saved file sha256 %s\nclipboard text sha256 %s\n", saveHash.toLatin1().constData(),
                 copyHash.toLatin1().constData());
    const double n = static_cast<double>(state.iterations());
    state.counters["save_ms"] = saveMs / n;
    state.counters["save_cpu_s"] = saveCpu / n;
    state.counters["copy_ms"] = copyMs / n;
    state.counters["copy_cpu_s"] = copyCpu / n;
    state.counters["fileMB"] = bytes / 1e6;
}

BENCHMARK(BM_ProgramExport)->Name("ProgramRoad/SaveAndCopy_40000x443")->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(2);

} // namespace
