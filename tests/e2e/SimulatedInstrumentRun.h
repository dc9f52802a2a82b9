#pragma once

// One run of the whole program against a simulated VQ-7700: the run's folders, the simulator
// (at 1/20 of its timing) and its device tree, named to the program through VQX_SYSROOT. The
// simulator stops and the variable goes when the object does.

#include "ProgramRunFolders.h"

#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <QFile>
#include <QString>

#include <string>

struct SimulatedInstrumentRun {
    explicit SimulatedInstrumentRun(const QString& binary) : folders(binary), sim(Options())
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

    static vqsim::SimulatorOptions Options()
    {
        vqsim::SimulatorOptions o;
        o.timeFactor = 0.05;
        return o;
    }

    ProgramRunFolders folders;
    const vqsim::SimulatorOptions options = Options();
    vqsim::Simulator sim;
    vqsim::SysrootLayout layout;
    std::string error;
    bool ok = false;
};
