// Replace All on an 8 MiB document with about a million occurrences, next to GNU sed doing the
// same replacement on the same bytes in a file. The replacements are chosen so that both give
// the same output (sed never looks back into what it inserted; with these texts the look-back
// finds nothing either), and that is checked once before timing.

#include "bench_document.h"
#include "find/search.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace vextil;

namespace {

struct Case {
    const char* name;
    std::string find;
    std::string replace;
};

const std::string& document() {
    static const std::string text = bench::makeDocument();
    return text;
}

const Case kCases[] = {
    // r holds no f: after each occurrence the tail of r is searched with the text behind it.
    {"dog", "cat", "dog"},
    // r holds f: the scan passes over each replacement.
    {"cats", "cat", "cats"},
};

std::size_t occurrences(const std::string& t, const std::string& f) {
    std::size_t n = 0;
    for (std::size_t at = t.find(f); at != std::string::npos; at = t.find(f, at + f.size()))
        ++n;
    return n;
}

struct TempFiles {
    std::string in;
    std::string out;
    TempFiles() {
        char inName[] = "/tmp/vextil-bench-in-XXXXXX";
        char outName[] = "/tmp/vextil-bench-out-XXXXXX";
        close(mkstemp(inName));
        close(mkstemp(outName));
        in = inName;
        out = outName;
        std::ofstream(in, std::ios::binary) << document();
    }
    ~TempFiles() {
        std::remove(in.c_str());
        std::remove(out.c_str());
    }
};

TempFiles& files() {
    static TempFiles f;
    return f;
}

std::string sedCommand(const Case& c) {
    return "LC_ALL=C sed 's/" + c.find + "/" + c.replace + "/g' " + files().in + " > " +
           files().out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_ReplaceAll(benchmark::State& state, const Case& c) {
    const std::string& t = document();
    std::size_t outSize = 0;
    for (auto _ : state) {
        auto result = find::replaceAll(t, c.find, c.replace);
        outSize = result->size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["occurrences"] = static_cast<double>(occurrences(t, c.find));
    state.counters["out_bytes"] = static_cast<double>(outSize);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

// The path sed has no counterpart for: every replacement forms the next occurrence with the
// byte behind it, so "abbb...b" becomes "xxx...xa", one replacement per byte.
void BM_ReplaceAllChain(benchmark::State& state) {
    const std::string t = "a" + std::string(bench::kSize - 1, 'b');
    for (auto _ : state) {
        auto result = find::replaceAll(t, "ab", "xa");
        benchmark::DoNotOptimize(result);
    }
    state.counters["occurrences"] = static_cast<double>(bench::kSize - 1);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.size()));
}

void BM_Sed(benchmark::State& state, const Case& c) {
    const std::string cmd = sedCommand(c);
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("sed failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document().size()));
}

// Keeps each run's real time per iteration so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                seconds[r.benchmark_name()] =
                    r.real_accumulated_time / static_cast<double>(r.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);

    // The outputs are compared once, so the times below are for the same work.
    for (const Case& c : kCases) {
        const auto ours = find::replaceAll(document(), c.find, c.replace);
        if (std::system(sedCommand(c).c_str()) != 0 || !ours || *ours != readFile(files().out)) {
            std::cerr << "replaceAll and sed differ for " << c.name << "\n";
            return 1;
        }
        std::cout << "case " << c.name << ": s/" << c.find << "/" << c.replace << "/g on "
                  << document().size() << " bytes, " << occurrences(document(), c.find)
                  << " occurrences, outputs identical (" << ours->size() << " bytes)\n";
    }

    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("ReplaceAll/") + c.name).c_str(), BM_ReplaceAll,
                                     c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("GnuSed/") + c.name).c_str(), BM_Sed, c)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    benchmark::RegisterBenchmark("ReplaceAll/chain", BM_ReplaceAllChain)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case& c : kCases) {
        const std::string ours = std::string("ReplaceAll/") + c.name + "/real_time";
        const std::string sed = std::string("GnuSed/") + c.name + "/real_time";
        if (reporter.seconds.count(ours) && reporter.seconds.count(sed)) {
            std::printf("%s: replaceAll %.2f ms, sed %.2f ms, sed / replaceAll = %.2f\n", c.name,
                        reporter.seconds[ours] * 1e3, reporter.seconds[sed] * 1e3,
                        reporter.seconds[sed] / reporter.seconds[ours]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
