// Making a texture with its full mip chain from a 512 x 512 picture file: JPEG, TGA
// (plain and run-length) and BMP, on the null device so only the decode, the level
// building and the copies into the texture are measured. The BMP is the baseline: its
// decode is a plain copy, so the ratios show what each format's decoding costs.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/d3dx8.h"
#include "tests/support/test_images.h"

namespace {

std::vector<std::uint32_t> Picture(int w, int h) {
    std::vector<std::uint32_t> p(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Smooth gradients with a few hard edges, like the game's painted textures.
            std::uint32_t r = std::uint32_t(x / 2), g = std::uint32_t(y / 2), b = ((x / 32 + y / 32) & 1) ? 200 : 40;
            p[std::size_t(y) * w + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return p;
}

struct Device {
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* dev = nullptr;
    Device() {
        SelectD3D8Backend(D3D8Backend::Null);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &dev);
    }
    ~Device() {
        dev->Release();
        d3d->Release();
    }
};

void Decode(benchmark::State& state, const testimages::Bytes& file) {
    Device device;
    for (auto _ : state) {
        IDirect3DTexture8* t = nullptr;
        HRESULT hr = D3DXCreateTextureFromFileInMemory(device.dev, file.data(), UINT(file.size()), &t);
        if (FAILED(hr)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(t);
        t->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

const std::vector<std::uint32_t>& Pixels() {
    static const auto p = Picture(512, 512);
    return p;
}

void BM_Bmp24(benchmark::State& s) { Decode(s, testimages::MakeBmp(512, 512, Pixels(), 24, false)); }
void BM_Jpeg(benchmark::State& s) { Decode(s, testimages::MakeJpeg(512, 512, Pixels(), 85)); }
void BM_Tga24(benchmark::State& s) { Decode(s, testimages::MakeTga(512, 512, Pixels(), 24, false, false)); }
void BM_Tga32Rle(benchmark::State& s) { Decode(s, testimages::MakeTga(512, 512, Pixels(), 32, true, true)); }

BENCHMARK(BM_Bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga32Rle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
