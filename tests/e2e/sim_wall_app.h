#pragma once

// A page's end-to-end fixture: the real application in a temporary data folder on COM1 or on one
// LAN module, against a simulated wall.
#include "tests/e2e/real_app.h"
#include "tests/e2e/sim_runner.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace ordalis::test {

class SimWallApp : public SimRunner, public RealApp
{
protected:
    // The data folder with the "ports" folder COM1 opens in, and a wall of columns x rows.
    void setUpWall(std::uint8_t columns, std::uint8_t rows)
    {
        ASSERT_TRUE(dir.isValid());
        app.DataFolder = dir.path();
        app.WallColumns = columns;
        app.WallRows = rows;
        app.settings.ComPort.setBoth(1);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ports")));
    }

    // Starts the simulator on COM1's pseudo-terminal or behind one module on loopback.
    bool startSim(sim::SimConfig config, bool lan)
    {
        if (lan) {
            config.lan = sim::Endpoint {"127.0.0.1", 0};
        } else {
            config.linkPath = dir.filePath(QStringLiteral("ports/COM1")).toStdString();
            config.serial = true;
        }
        return start(std::move(config));
    }

    // Starts the simulator and, on the LAN, connects to its module.
    bool startConnected(sim::SimConfig config, bool lan)
    {
        return startSim(std::move(config), lan) && (!lan || connectLan(sim->lanPort()));
    }

    // Closes the links before the simulator goes, so no port outlives its far end.
    void closeLinksAndStopSim()
    {
        app.DisplayList.clear();
        app.ComPortHandle.reset();
        if (sim)
            sim->stop();
    }

    QTemporaryDir dir;
};

} // namespace ordalis::test
