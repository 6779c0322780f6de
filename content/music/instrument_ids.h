// Sample numbers of the module's instruments (1-based, as patterns name them).
#pragma once

namespace content {

enum InstrumentId {
    kKick = 1,
    kSnare,
    kHat,
    kOpenHat,
    kClap,
    kBass,
    kPiano,
    kBell,
    kPad,
    kLead,
    kInstrumentCountPlusOne
};
constexpr int kInstrumentCount = kInstrumentCountPlusOne - 1;

}  // namespace content
