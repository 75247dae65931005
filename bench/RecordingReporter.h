#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Prints as the console reporter does and keeps the mean real and CPU time
// per iteration of each benchmark (averaged over its repetitions), so that
// ratios can be printed afterwards.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            Totals& totals = m_totals[run.run_name.function_name];
            totals.sum += run.GetAdjustedRealTime();
            totals.cpuSum += run.GetAdjustedCPUTime();
            ++totals.count;
        }
    }

    // Mean real time in the benchmark's unit; negative when it did not run.
    double meanRealTime(const std::string& name) const
    {
        const auto found = m_totals.find(name);
        return found == m_totals.end() ? -1.0 : found->second.sum / found->second.count;
    }

    // Mean CPU time, as meanRealTime; steadier than real time on a busy machine.
    double meanCpuTime(const std::string& name) const
    {
        const auto found = m_totals.find(name);
        return found == m_totals.end() ? -1.0 : found->second.cpuSum / found->second.count;
    }

    // "what: ratio R (goal <= G; CPU time ratio C)" of the measured benchmark's
    // mean real time to the baseline's; no goal for a goal of 0. On a busy
    // machine the real times stretch with the load; the CPU times, of the
    // benchmark's own thread only, show what the code there costs.
    void printRatio(const char* what, const std::string& measured, const std::string& baseline,
                    double goal = 0.0) const
    {
        const double a = meanRealTime(measured);
        const double b = meanRealTime(baseline);
        if (a <= 0.0 || b <= 0.0) {
            std::printf("%s: not measured (filtered out or failed)\n", what);
            return;
        }
        const double cpu = meanCpuTime(measured) / meanCpuTime(baseline);
        if (goal > 0.0)
            std::printf("%s: ratio %.2f (goal <= %.2f; CPU time ratio %.2f)\n", what, a / b, goal, cpu);
        else
            std::printf("%s: ratio %.2f (CPU time ratio %.2f)\n", what, a / b, cpu);
    }

private:
    struct Totals
    {
        double sum = 0.0;
        double cpuSum = 0.0;
        int count = 0;
    };
    std::map<std::string, Totals> m_totals;
};
