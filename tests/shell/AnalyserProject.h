#pragma once
// A project file naming one network analyser, VNA1 (a PNA, two ports), on
// the simulated analyser's socket: what a test loads to have the project's
// analyser on loopback.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline QString WriteAnalyserProject(const QTemporaryDir &dir, int port)
{
    const QString fn = dir.filePath("bench.cfg");
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    const QStringList lines = {"Ver=1", "Instrument=VNA,\"VNA1\"", "  RemoteControl=2",
                               "  Socket=127.0.0.1," + QString::number(port) + ",2000,1",
                               "  Ports=2", "  Model=5", "  Formatted=0", "  traceSweeps=1",
                               "  ASCIImode=0", "EndInst", "End"};
    f.write(lines.join("\r\n").toUtf8());
    return fn;
}
