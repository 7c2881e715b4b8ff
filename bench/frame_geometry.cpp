// Micro-benchmark of the program's own CPU cost: one whole frame (display())
// and each block of the figure, drawn into the null GL. Reports time per
// frame and vertices per second; the joints are at rest, as after start-up.
#include <benchmark/benchmark.h>

#include "dimensions.h"
#include "figure.h"
#include "frame.h"
#include "null_gl.h"

namespace {

// Runs draw once per iteration and reports the vertices it issued.
template <typename Draw>
void measure(benchmark::State& state, Draw draw)
{
    computeDerivedDimensions();
    unsigned long long before = nullGlVertexCount;
    draw();
    double verticesPerCall = double(nullGlVertexCount - before);

    for (auto _ : state)
        draw();

    state.counters["vertices"] = verticesPerCall;
    state.counters["vertices/s"] = benchmark::Counter(verticesPerCall * state.iterations(),
                                                      benchmark::Counter::kIsRate);
}

void wholeFrame(benchmark::State& state) { measure(state, display); }
BENCHMARK(wholeFrame)->Name("frame/display");

struct Block {
    const char* name;
    void (*draw)();
};

const Block blocks[] = {
    {"block/floor", drawFloor},
    {"block/leg", [] { drawLeg(Side::left); }},
    {"block/torso", drawTorso},
    {"block/hips", drawHips},
    {"block/shoulder_joint", [] { drawShoulderJoint(Side::left); }},
    {"block/arm", [] { drawArm(Side::left); }},
    {"block/neck", drawNeck},
    {"block/head", drawHead},
    {"block/marker", drawMarker},
};

const bool blocksRegistered = [] {
    for (const Block& block : blocks)
        benchmark::RegisterBenchmark(block.name, [&block](benchmark::State& state) {
            measure(state, block.draw);
        });
    return true;
}();

} // namespace

BENCHMARK_MAIN();
