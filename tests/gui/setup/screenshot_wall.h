#pragma once

#include "sim/wall_sim.h"

#include <QDir>
#include <QString>
#include <QTextStream>

#include <memory>

namespace ordalis {

// The simulator on the pseudo-terminal COM1 opens in the data folder's "ports" folder; null, with
// the failure printed, when it does not start.
inline std::unique_ptr<sim::WallSim> startOnCom1(sim::SimConfig config, const QString& dataFolder)
{
    QDir(dataFolder).mkpath(QStringLiteral("ports"));
    config.linkPath = QDir(dataFolder).filePath(QStringLiteral("ports/COM1")).toStdString();
    config.serial = true;
    auto wall = std::make_unique<sim::WallSim>(std::move(config));
    if (!wall->start()) {
        QTextStream(stdout) << "FAILED to start the simulator: " << QString::fromStdString(wall->errorText())
                            << "\n";
        return nullptr;
    }
    return wall;
}

} // namespace ordalis
