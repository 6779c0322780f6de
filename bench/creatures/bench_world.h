// What the creature and monster benchmarks share: the built Data opened on the null device,
// the direction tables, the hero loaded, a frustum that sees everything and 33 ms ticks at
// normal speed, set up once per program.
#pragma once

namespace test_support {
struct BuiltData;
}

// False when the built Data cannot be opened.
bool OpenBenchWorld(test_support::BuiltData& data);
