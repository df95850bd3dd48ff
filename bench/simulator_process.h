/*
 * Launches the simulator executable with the given flags plus --exit-with-parent and its stderr
 * passed through. It gathers stdout until a "ready" line, then reads the pseudo-terminal path and
 * the LAN port from the "serial" and "lan" lines. Destruction terminates the process and kills it
 * if it has not finished after 5000 ms.
 */
#pragma once

// ordalis-wallsim as a process of its own, started with the given flags; its pseudo-terminal and
// LAN port read back from its ready lines.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ordalis::bench {

class SimulatorProcess
{
public:
    explicit SimulatorProcess(const QStringList& flags)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ORDALIS_WALLSIM_PATH), flags + QStringList {"--exit-with-parent"});
        QByteArray out;
        // Stops at "ready\n" or after 5000 ms without output; serialPath then stays empty and
        // lanPort stays 0.
        while (!out.contains("ready\n") && m_process.waitForReadyRead(5000))
            out += m_process.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 2 && words[0] == "serial")
                serialPath = QString::fromLatin1(words[1]);
            if (words.size() == 2 && words[0] == "lan")
                lanPort = words[1].mid(words[1].lastIndexOf(':') + 1).toInt();
        }
    }
    ~SimulatorProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    QString serialPath;
    int lanPort = 0;

private:
    QProcess m_process;
};

} // namespace ordalis::bench
