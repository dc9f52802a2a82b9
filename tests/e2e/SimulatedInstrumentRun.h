#pragma once

// One run of the whole program against a simulated VQ-7700: the run's folders, the simulator
// (at 1/20 of its timing unless told; 0 answers at once) and its device tree, named to the program through VQX_SYSROOT. The
// simulator stops and the variable goes when the object does.

#include "ProgramRunFolders.h"

#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <QFile>
#include <QString>

#include <string>

struct SimulatedInstrumentRun {
    explicit SimulatedInstrumentRun(const QString& binary, double timeFactor = 0.05, bool withDebugLog = false)
        : folders(binary, withDebugLog), options(Options(timeFactor)), sim(options)
    {
        if (!folders.Ok()) {
            error = folders.error.toStdString();
            return;
        }
        if (!sim.Start(&error))
            return;
        if (!layout.Create(folders.root.toStdString(), options.identity, sim.SlavePath(), vqsim::LayoutOptions{}, error))
            return;
        qputenv("VQX_SYSROOT", QFile::encodeName(folders.root));
        ok = true;
    }
    ~SimulatedInstrumentRun()
    {
        sim.Stop();
        qunsetenv("VQX_SYSROOT");
    }
    SimulatedInstrumentRun(const SimulatedInstrumentRun&) = delete;
    SimulatedInstrumentRun& operator=(const SimulatedInstrumentRun&) = delete;

    bool Ok() const { return ok; }

    static vqsim::SimulatorOptions Options(double timeFactor = 0.05)
    {
        vqsim::SimulatorOptions o;
        o.timeFactor = timeFactor;
        return o;
    }

    ProgramRunFolders folders;
    const vqsim::SimulatorOptions options;
    vqsim::Simulator sim;
    vqsim::SysrootLayout layout;
    std::string error;
    bool ok = false;
};
