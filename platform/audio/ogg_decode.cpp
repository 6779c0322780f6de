/*
 * Turns a complete Ogg Vorbis image in memory into one interleaved float buffer. DecodeOggVorbis
 * wraps the bytes in a MemoryReader, whose read, seek and tell callbacks give vorbisfile a
 * file-like view with a single shared position. Blocks gather in a temporary vector, and the
 * result is filled in only after the whole stream has decoded, so a failure leaves it empty.
 */
#include "platform/audio/ogg_decode.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t ReadCallback(void* dst, size_t elem, size_t count, void* src) {
    auto* r = static_cast<MemoryReader*>(src);
    if (elem == 0) return 0;
    size_t want = elem * count;
    size_t left = r->size - r->pos;
    // Near the end only whole elements are copied: with elem 4 and 10 bytes left, want becomes 8
    // and the call returns 2.
    if (want > left) want = left - left % elem;
    std::memcpy(dst, r->data + r->pos, want);
    r->pos += want;
    return want / elem;
}

int SeekCallback(void* src, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(src);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(r->pos);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(r->size);
    else if (whence != SEEK_SET) return -1;
    ogg_int64_t to = base + offset;
    // Seeking to exactly the size is allowed, as a reader must reach the end to learn the length.
    // Refusing anything beyond keeps pos <= size, without which the unsigned subtraction in
    // ReadCallback would wrap.
    if (to < 0 || to > static_cast<ogg_int64_t>(r->size)) return -1;
    r->pos = static_cast<size_t>(to);
    return 0;
}

long TellCallback(void* src) {
    return static_cast<long>(static_cast<MemoryReader*>(src)->pos);
}

}  // namespace

bool DecodeOggVorbis(const uint8_t* data, size_t size, DecodedSound& out) {
    out = DecodedSound{};
    if (!data || size == 0) return false;
    MemoryReader reader{data, size, 0};
    // There is no close callback, since the reader lives on this stack and the caller keeps the
    // bytes.
    ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return false;

    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 192000) {
        ov_clear(&vf);
        return false;
    }
    int channels = info->channels >= 2 ? 2 : 1;
    int rate = static_cast<int>(info->rate);

    // The stream's length is not trusted (chained or damaged streams): decode into a
    // growing buffer, bounded by the longest sound accepted.
    std::vector<float> pcm;
    bool ok = true;
    int section = 0;
    for (;;) {
        float** buffers = nullptr;
        long got = ov_read_float(&vf, &buffers, 4096, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: skip it
        if (got < 0) { ok = false; break; }
        if (got == 0) break;
        // A later link of a chained stream may have another layout; only its first
        // one or two channels are taken, as long as it has them.
        vorbis_info* li = ov_info(&vf, section);
        int have = li ? li->channels : 0;
        if (have < 1) { ok = false; break; }
        if (static_cast<int64_t>(pcm.size() / channels) + got > kMaxDecodedFrames) { ok = false; break; }
        for (long i = 0; i < got; ++i) {
            pcm.push_back(buffers[0][i]);
            // A mono link inside a stereo result repeats its one channel on both sides, which
            // keeps two values per frame.
            if (channels == 2) pcm.push_back(buffers[have >= 2 ? 1 : 0][i]);
        }
    }
    ov_clear(&vf);
    if (!ok || pcm.empty()) return false;

    out.frameCount = static_cast<int64_t>(pcm.size() / channels);
    out.channels = channels;
    out.rate = rate;
    out.frames.reset(new float[pcm.size()]);
    std::memcpy(out.frames.get(), pcm.data(), pcm.size() * sizeof(float));
    return true;
}
