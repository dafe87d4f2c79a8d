// What Calculate spends on the driver library: the record's driver looked up (its Xmax for the
// displacement chart) with 0 and 10,000 drivers in the library. Repeated, as every Calculate of
// the same record asks again, and after a write to the library, when the lookup starts afresh.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drivers/library.h"
#include "drivers/recorddriver.h"
#include "records/record.h"

namespace flarecal {
namespace {

std::unique_ptr<DriverLibrary> LibraryOf(int drivers, std::filesystem::path &folder)
{
    folder = std::filesystem::temp_directory_path() / ("flarecal-lookup-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(drivers));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto library = std::make_unique<DriverLibrary>(DriverLibrary::PathIn(folder));
    std::vector<Driver> all;
    for (int i = 0; i < drivers; ++i) {
        Driver d;
        d.maker = "Maker" + std::to_string(i % 50);
        d.model = "Model" + std::to_string(i);
        d.SetValue(Param::fs, std::to_string(20 + i % 20));
        d.SetValue(Param::Qes, "0.35");
        d.SetValue(Param::Qms, "5");
        d.SetValue(Param::Vas, std::to_string(50 + i % 50));
        d.SetValue(Param::Sd, "500");
        d.SetValue(Param::Re, "6");
        d.SetValue(Param::Le, "1");
        all.push_back(d);
    }
    library->Import(all);
    return library;
}

void BM_CalculateLookup(benchmark::State &bench)
{
    std::filesystem::path folder;
    const auto library = LibraryOf(static_cast<int>(bench.range(0)), folder);
    const FieldSet fields = DefaultRecordFields();
    const DriverFields driver = DriverFieldsOf(fields);
    const Air air = *AirOf(fields);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(library->LimitsFor(driver, air));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CalculateLookup)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// After the library changed: one full pass over its drivers.
void BM_LookupAfterAChange(benchmark::State &bench)
{
    std::filesystem::path folder;
    const auto library = LibraryOf(static_cast<int>(bench.range(0)), folder);
    const FieldSet fields = DefaultRecordFields();
    const DriverFields driver = DriverFieldsOf(fields);
    const Air air = *AirOf(fields);
    int n = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        library->RememberLimits(DriverFields{{"1", "2", "3", "4", "5", "6", std::to_string(++n)}, {}}, air, {"1", ""});
        bench.ResumeTiming();
        benchmark::DoNotOptimize(library->LimitsFor(driver, air));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LookupAfterAChange)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace flarecal
