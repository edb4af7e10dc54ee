// The main of the benchmarks whose code needs a Qt application object (events, timers, threads).
#include "platform/remoting/heaptuning.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // As the programs do; set TASKARION_BENCH_DEFAULT_HEAP to measure with the C library's defaults.
    if (!qEnvironmentVariableIsSet("TASKARION_BENCH_DEFAULT_HEAP"))
        tk::remoting::keepLargeBuffersInHeap();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
