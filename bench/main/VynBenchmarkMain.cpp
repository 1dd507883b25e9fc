// The shared main of every benchmark: registers every linked library's classes
// with the runtime before any benchmark runs.
#include "platform/core/OBRuntime.h"

#include <benchmark/benchmark.h>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
