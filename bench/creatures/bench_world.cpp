/*
 * Runs the setup once, on the first call, and stores the outcome in a static; later calls return
 * that result, failure included, without looking at their argument.
 */
#include "bench/creatures/bench_world.h"

#include "core/app/app.h"
#include "core/render/frustum.h"
#include "tests/support/built_data.h"
#include "world/creatures/directions.h"
#include "world/creatures/hero.h"

bool OpenBenchWorld(test_support::BuiltData& data) {
    static bool ready = [&data] {
        if (!data.Open("characters.dat", D3D8Backend::Null)) return false;
        InitDirectionTables();
        hero.Load("pups.chr");
        // A zero normal leaves only the constant, so the plane's value is 1.0e6 at whatever point
        // is tested.
        for (auto& plane : viewFrustum.planes) {
            plane[0] = plane[1] = plane[2] = 0.0f;
            plane[3] = 1.0e6f;
        }
        tickMs = 33;
        gameSpeed = 1.0f;
        return true;
    }();
    return ready;
}
