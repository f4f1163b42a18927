#pragma once
// A measurement whose source is a Touchstone data set or a fixed list of
// matrices, with sweeps, chart kind and options set by the test.
#include "analysis/MeasureCalc.h"
#include "analysis/OutputEquation.h"
#include "data/TouchstoneFile.h"

#include <string>
#include <vector>

// Linear sweep items start, start + step, ... up to stop, in a unit of `multiplier`.
inline TSweepPoints LinSweep(double start, double stop, double step, double multiplier = 1e9,
                             const std::string &units = "GHz")
{
    TSweepPoints s;
    const int n = static_cast<int>(std::lround((stop - start) / step)) + 1;
    for (int i = 0; i < n; ++i)
        s.Items.push_back(start + i * step);
    s.Step = step;
    s.Multiplier = multiplier;
    s.Units = units;
    return s;
}

class TestMeasure : public TmeasureCalc
{
public:
    TestMeasure(TSubmeasure kind, int from, int to)
    {
        Submeasure = kind;
        Group = MeasureKindInfo(kind).group;
        From = from;
        FTo = to;
        Text = MeasureKindInfo(kind).code;
    }

    TtouchstoneFile *file = nullptr; // the source when set
    TCmatrixList matrices;           // else one matrix per sweep point
    TCmatrixList noise;
    std::optional<TSweepPoints> xsweep, project;
    bool smith = false;
    TTimeDomainOptions options;
    std::vector<std::string> errors;
    TopEquation *equation = nullptr;
    const TLoadPullPoints *loadPull = nullptr;
    int matrixReads = 0;

    bool IsComplex() const override { return smith; }
    std::optional<TSweepPoints> XsweepPoints() const override { return xsweep; }
    std::optional<TSweepPoints> ProjectSweepPoints() const override { return project; }
    TsharedMatrices GetMatrices(const TSweepPoints &sweep) override
    {
        ++matrixReads;
        if (!file)
            return std::make_shared<const TCmatrixList>(matrices);
        auto out = std::make_shared<TCmatrixList>();
        for (int i = 0; i < sweep.Count(); ++i)
            out->push_back(file->GetValue(sweep.Abs(i)));
        return out;
    }
    TsharedMatrices GetNoiseMatrices(const TSweepPoints &sweep) override
    {
        if (!file)
            return std::make_shared<const TCmatrixList>(noise);
        auto out = std::make_shared<TCmatrixList>();
        for (int i = 0; i < sweep.Count(); ++i)
            out->push_back(file->calcMatrixCs(sweep.Abs(i)));
        return out;
    }
    const TLoadPullPoints *LoadPullData() const override { return loadPull; }
    TopEquation *OutputEquation() const override { return equation; }
    TTimeDomainOptions TimeOptions() const override { return options; }
    void AddErrorLine(const std::string &line) override { errors.push_back(line); }
};
