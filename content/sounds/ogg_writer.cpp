#include "content/sounds/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace content {

namespace {

#define RG_VORBIS_FNS(X) \
    X(ogg_page_eos) X(ogg_stream_clear) X(ogg_stream_flush) \
    X(ogg_stream_init) X(ogg_stream_packetin) X(ogg_stream_pageout) \
    X(vorbis_analysis) X(vorbis_analysis_blockout) X(vorbis_analysis_buffer) \
    X(vorbis_analysis_headerout) X(vorbis_analysis_init) X(vorbis_analysis_wrote) \
    X(vorbis_bitrate_addblock) X(vorbis_bitrate_flushpacket) X(vorbis_block_clear) \
    X(vorbis_block_init) X(vorbis_comment_add_tag) X(vorbis_comment_clear) \
    X(vorbis_comment_init) X(vorbis_dsp_clear) X(vorbis_info_clear) \
    X(vorbis_info_init)

// The encoder's core (libvorbis) and the Ogg framing (libogg) are reached through the
// shared libraries that libvorbisenc itself depends on, looked up once at run time: the
// tool's link line names libvorbisenc and libvorbisfile only.
struct VorbisApi {
    bool ok = false;
#define RG_VORBIS_FN(name) decltype(&::name) name = nullptr;
    RG_VORBIS_FNS(RG_VORBIS_FN)
#undef RG_VORBIS_FN
};

const VorbisApi& Api() {
    static const VorbisApi api = [] {
        VorbisApi a;
        void* vorbis = dlopen("libvorbis.so.0", RTLD_NOW | RTLD_LOCAL);
        void* ogg = dlopen("libogg.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!vorbis || !ogg) return a;
        bool all = true;
        auto find = [&](auto& fn, const char* name) {
            void* p = dlsym(std::strncmp(name, "ogg_", 4) == 0 ? ogg : vorbis, name);
            if (!p) all = false;
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
        };
#define RG_VORBIS_FN(name) find(a.name, #name);
        RG_VORBIS_FNS(RG_VORBIS_FN)
#undef RG_VORBIS_FN
        a.ok = all;
        return a;
    }();
    return api;
}

void Append(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes EncodeOggVorbis(const std::vector<float>& samples, int rate, int serial, float quality) {
    Bytes out;
    const VorbisApi& api = Api();
    if (!api.ok) return out;
    vorbis_info vi;
    api.vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        api.vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    api.vorbis_comment_init(&vc);
    api.vorbis_comment_add_tag(&vc, "ENCODER", "rg-content");
    vorbis_dsp_state vd;
    vorbis_block vb;
    api.vorbis_analysis_init(&vd, &vi);
    api.vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    api.ogg_stream_init(&os, serial);

    ogg_packet header, headerComm, headerCode;
    api.vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    api.ogg_stream_packetin(&os, &header);
    api.ogg_stream_packetin(&os, &headerComm);
    api.ogg_stream_packetin(&os, &headerCode);
    ogg_page page;
    while (api.ogg_stream_flush(&os, &page) != 0) Append(out, page);

    const int chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        int n = (int)std::min<size_t>(chunk, samples.size() - pos);
        if (n > 0) {
            float** buf = api.vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) buf[0][i] = std::clamp(samples[pos + i], -1.0f, 1.0f);
            api.vorbis_analysis_wrote(&vd, n);
            pos += n;
        } else {
            api.vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        while (api.vorbis_analysis_blockout(&vd, &vb) == 1) {
            api.vorbis_analysis(&vb, nullptr);
            api.vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (api.vorbis_bitrate_flushpacket(&vd, &op)) {
                api.ogg_stream_packetin(&os, &op);
                while (api.ogg_stream_pageout(&os, &page) != 0) {
                    Append(out, page);
                    if (api.ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n <= 0 && !eos) {
            // Everything is submitted; flush whatever is left.
            while (api.ogg_stream_flush(&os, &page) != 0) {
                Append(out, page);
                if (api.ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }

    api.ogg_stream_clear(&os);
    api.vorbis_block_clear(&vb);
    api.vorbis_dsp_clear(&vd);
    api.vorbis_comment_clear(&vc);
    api.vorbis_info_clear(&vi);
    return out;
}

}  // namespace content
