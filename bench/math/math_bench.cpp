// The table square root against the library's, and the cost of the hot math paths.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/math/math.h"

namespace {

// The exponent cycles through -20 to 19 and the mantissa stays in [1, 2), so every input is
// positive. For i = 41 the value is (1 + 41/997) * 2^-19.
std::vector<float> Inputs() {
    std::vector<float> v(4096);
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::ldexp(1.0f + float(i % 997) / 997.0f, int(i % 40) - 20);
    return v;
}

void BM_StdSqrt(benchmark::State& state) {
    auto in = Inputs();
    for (auto _ : state) {
        float sum = 0;
        for (float x : in) sum += std::sqrt(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(in.size()));
}
BENCHMARK(BM_StdSqrt);

void BM_FastSqrt(benchmark::State& state) {
    // The tables are filled before the timed loop, so their set-up is not part of the measured
    // cost.
    InitMathTables();
    auto in = Inputs();
    for (auto _ : state) {
        float sum = 0;
        for (float x : in) sum += FastSqrt(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(in.size()));
}
BENCHMARK(BM_FastSqrt);

void BM_Normalize(benchmark::State& state) {
    InitMathTables();
    std::vector<Vector3> v(4096);
    // x runs from 1 to 13, so no vector has zero length.
    for (size_t i = 0; i < v.size(); ++i) v[i] = Vector3(float(i % 13) + 1, float(i % 7), float(i % 5) - 2);
    for (auto _ : state) {
        for (Vector3& p : v) {
            // Normalizing a copy leaves the input as it was; in place, every pass after the first
            // would get unit vectors.
            Vector3 q = p;
            q.Normalize();
            benchmark::DoNotOptimize(q);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(v.size()));
}
BENCHMARK(BM_Normalize);

void BM_MatrixProduct(benchmark::State& state) {
    Matrix a, b;
    // The axis has unit length: 0.36 + 0.64 = 1.
    a.RotateAxis(30, 0.6f, 0.8f, 0);
    b.Translate(1, 2, 3);
    for (auto _ : state) {
        // Each product is an input of the next, so the multiplications form one dependent chain.
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_MatrixProduct);

void BM_RandomDraw(benchmark::State& state) {
    SetRandomState(0);
    for (auto _ : state) benchmark::DoNotOptimize(RandomInt(1000));
}
BENCHMARK(BM_RandomDraw);

}  // namespace

BENCHMARK_MAIN();
