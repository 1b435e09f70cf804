#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// One row of the table scripts/bench.sh gathers from every benchmark: the figure, what
// was measured, its goal (at most, or at least) and whether it is met.
inline void PrintFigure(const char* figure, double measured, const char* unit, double goal, bool atLeast = false) {
  const bool met = atLeast ? measured >= goal : measured <= goal;
  std::printf("figure: %s | %.3f%s | %s %.3f%s | %s\n", figure, measured, unit, atLeast ? "at least" : "at most", goal,
              unit, met ? "met" : "not met");
}

// Remembers each run's time in milliseconds so that ratios can be printed at the end; of
// repeated runs, the fastest.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        auto known = m_times.find(run.run_name.function_name);
        double time = run.GetAdjustedRealTime();
        if (known == m_times.end() || time < known->second) m_times[run.run_name.function_name] = time;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio(const char* ours, const char* ourText, const char* baseline, const char* baselineText,
                  double target) const {
    auto a = m_times.find(ours);
    auto b = m_times.find(baseline);
    if (a == m_times.end() || b == m_times.end() || b->second <= 0) return;
    std::printf("%s %.2f ms, %s %.2f ms: ratio %.2f (target %.1f or less)\n", ourText, a->second, baselineText,
                b->second, a->second / b->second, target);
    const std::string figure = std::string(ourText) + " / " + baselineText;
    PrintFigure(figure.c_str(), a->second / b->second, "", target);
  }

  // A time beside its goal, for runs reported in milliseconds.
  void PrintTime(const char* ours, const char* ourText, double goalMs) const {
    auto a = m_times.find(ours);
    if (a == m_times.end()) return;
    std::printf("%s %.2f ms (goal %.1f ms or less)\n", ourText, a->second, goalMs);
    PrintFigure(ourText, a->second, " ms", goalMs);
  }

  // The fastest run's time in milliseconds, or 0 when it did not run.
  double Time(const char* name) const {
    auto a = m_times.find(name);
    return a == m_times.end() ? 0.0 : a->second;
  }

 private:
  std::map<std::string, double> m_times;
};
