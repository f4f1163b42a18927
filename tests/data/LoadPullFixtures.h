#pragma once
// What the tests of the load-pull, swept load-pull and IBIS data sets share.

#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/FileParser.h"

#include <QString>
#include <QStringList>

#include <memory>

inline QString LoadPullFixture(const QString &name)
{
    return QStringLiteral(TRELLIN_FIXTURES "/data/loadpull/") + name;
}

// The data set after its project block is written and read back.
inline std::unique_ptr<Tdataset> ThroughProject(const Tdataset &d)
{
    QStringList block;
    d.AddText(block, "");
    TFileParser r(block);
    EXPECT_EQ(r.GetLine(), "DATAFILE");
    return ReadDatasetBlock(r);
}
