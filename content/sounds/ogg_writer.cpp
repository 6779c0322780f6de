/*
 * Turns float samples into a complete Ogg Vorbis file held in memory. The data passes from the
 * analysis buffer to blocks, then packets, then pages, and Append copies each finished page into
 * the result. Header pages come first, then audio in chunks, and a zero-length submission ends the
 * stream. The encoder states build on one another, so they are set up in order and cleared in
 * reverse.
 */
#include "content/sounds/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace content {

namespace {

void Append(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes EncodeOggVorbis(const std::vector<float>& samples, int rate, int serial, float quality) {
    return EncodeOggVorbis(samples, 1, rate, serial, quality);
}

Bytes EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, int serial, float quality) {
    Bytes out;
    if (channels < 1) return out;
    // Integer division drops a partial last frame: 7 floats in 2 channels give 3 frames. The check
    // above keeps the divisor from being zero.
    const size_t frames = interleaved.size() / size_t(channels);
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On failure only the info struct exists yet, so it is all that needs clearing.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "rg-content");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    ogg_packet header, headerComm, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    // Flushing forces the headers out even though their page is not full, because Vorbis audio has
    // to begin on a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

    const int chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 2500 frames go in as 1024, 1024, 452 and then 0; the final 0 takes the end-of-stream
        // branch.
        int n = (int)std::min<size_t>(chunk, frames - pos);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = std::clamp(interleaved[(pos + size_t(i)) * size_t(channels) + size_t(c)], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, n);
            pos += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // One chunk may complete no block or several, so all ready blocks are drained before more
        // samples are submitted.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    Append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // Setting eos here ends the outer loop even if no page carried the end flag.
        if (n <= 0 && !eos) {
            // Everything is submitted; flush whatever is left.
            while (ogg_stream_flush(&os, &page) != 0) {
                Append(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace content
