/*
 * Turns a Module into the bytes of one .it file, built front to back in a single growing buffer.
 * Write first runs the limit checks and returns an empty result if they fail, so the later code
 * can index and narrow values without checking again. The format points to samples and patterns by
 * absolute file offset, which is unknown until each block is placed. Zeroed slots are therefore
 * reserved first and overwritten as the blocks are appended.
 */
#include "content/music/it_writer.h"

#include <algorithm>
#include <cstring>

#include "content/formats/bytes.h"

namespace content::it {

namespace {

void U8(Bytes& b, unsigned v) { b.push_back((std::uint8_t)v); }
// Overwrites four bytes that must already exist, low byte first; it never grows the buffer.
void Put32(Bytes& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (std::uint8_t)(v >> (8 * i));
}
// Writes exactly size bytes, zero-padded. The last byte is always zero, so a 26-byte field keeps
// at most 25 characters and cuts the rest.
void Text(Bytes& b, const std::string& s, size_t size) {
    for (size_t i = 0; i < size; ++i) U8(b, i + 1 < size && i < s.size() ? (unsigned char)s[i] : 0);
}

// Packs row by row, skipping empty cells, so a blank row costs one zero byte. Note 60 with sample
// 1 on channel 0 becomes 0x81, 0x03, 60, 1.
Bytes PackPattern(const Pattern& p) {
    Bytes data;
    for (int row = 0; row < p.rows; ++row) {
        for (int ch = 0; ch < p.channels; ++ch) {
            const Cell& c = p.At(row, ch);
            if (c.Empty()) continue;
            unsigned mask = (c.note >= 0 ? 1 : 0) | (c.sample > 0 ? 2 : 0) | (c.volume >= 0 ? 4 : 0) |
                            (c.command > 0 ? 8 : 0);
            // Channels are stored from 1 because 0 ends the row. The high bit announces a mask
            // byte; setting it for each cell means no mask is carried over from an earlier row.
            U8(data, (unsigned)(ch + 1) | 0x80);
            U8(data, mask);
            if (mask & 1) U8(data, (unsigned)c.note);
            if (mask & 2) U8(data, (unsigned)c.sample);
            if (mask & 4) U8(data, (unsigned)c.volume);
            if (mask & 8) {
                U8(data, (unsigned)c.command);
                U8(data, (unsigned)c.param);
            }
        }
        U8(data, 0);  // end of row
    }
    return data;
}

bool Valid(const Module& m) {
    if (m.channels < 1 || m.channels > kMaxChannels) return false;
    // The extra one leaves room for the end marker that Write appends.
    if (m.orders.empty() || m.orders.size() + 1 > (size_t)kMaxOrders) return false;
    if (m.patterns.empty() || m.patterns.size() > (size_t)kMaxPatterns) return false;
    if (m.samples.size() > (size_t)kMaxSamples) return false;
    // With at most 200 patterns, a valid order can never equal the end marker, 255.
    for (auto o : m.orders)
        if (o >= m.patterns.size()) return false;
    for (auto& p : m.patterns) {
        if (p.rows < 32 || p.rows > 200 || p.channels != m.channels) return false;
        if (p.cells.size() != (size_t)p.rows * p.channels) return false;
        for (auto& c : p.cells) {
            if (c.note > 119 && c.note != kNoteCut && c.note != kNoteOff && c.note != 253) return false;
            if (c.sample < 0 || c.sample > (int)m.samples.size()) return false;
            if (c.volume > 64 || c.command < 0 || c.command > 26 || c.param < 0 || c.param > 255) return false;
        }
    }
    for (auto& s : m.samples) {
        // loopEnd is exclusive, so it may equal the data length.
        if (s.loop && (s.loopBegin >= s.loopEnd || s.loopEnd > s.data.size())) return false;
        if (s.volume > 64 || s.globalVolume > 64) return false;
    }
    return true;
}

}  // namespace

Bytes Write(const Module& m) {
    Bytes b;
    if (!Valid(m)) return b;
    const size_t ordNum = m.orders.size() + 1;
    const size_t smpNum = m.samples.size(), patNum = m.patterns.size();

    // Song header (192 bytes).
    b.insert(b.end(), {'I', 'M', 'P', 'M'});
    Text(b, m.title, 26);
    U8(b, 4);   // row highlight: a beat
    U8(b, 16);  // and a bar
    PutU16(b, (unsigned)ordNum);
    PutU16(b, 0);  // no instruments
    PutU16(b, (unsigned)smpNum);
    PutU16(b, (unsigned)patNum);
    PutU16(b, 0x0214);  // written as by tracker version 2.14
    PutU16(b, 0x0214);  // and needing it
    PutU16(b, 0x01 | 0x08);  // stereo, linear slides; sample mode
    PutU16(b, 0);            // no song message
    U8(b, m.globalVolume);
    U8(b, m.mixVolume);
    U8(b, m.initialSpeed);
    U8(b, m.initialTempo);
    U8(b, 128);  // panning separation
    U8(b, 0);    // pitch wheel depth
    PutU16(b, 0);   // message length
    PutU32(b, 0);   // message offset
    PutU32(b, 0);   // reserved
    for (int ch = 0; ch < kMaxChannels; ++ch) {
        if (ch < m.channels) U8(b, ch < (int)m.channelPan.size() ? std::min<unsigned>(m.channelPan[ch], 64) : 32);
        else U8(b, 32 | 128);  // channel off
    }
    for (int ch = 0; ch < kMaxChannels; ++ch) U8(b, 64);

    for (auto o : m.orders) U8(b, o);
    U8(b, kOrderEnd);

    // Both tables stay zero until their blocks are placed; samples come before patterns.
    const size_t sampleOffsets = b.size();
    b.resize(b.size() + 4 * smpNum);
    const size_t patternOffsets = b.size();
    b.resize(b.size() + 4 * patNum);

    // Sample headers; their data pointers are filled in once the data is placed.
    std::vector<size_t> dataPointerAt(smpNum);
    for (size_t i = 0; i < smpNum; ++i) {
        const Sample& s = m.samples[i];
        Put32(b, sampleOffsets + 4 * i, (std::uint32_t)b.size());
        b.insert(b.end(), {'I', 'M', 'P', 'S'});
        Text(b, "", 12);  // DOS file name
        U8(b, 0);
        U8(b, s.globalVolume);
        unsigned flags = (s.data.empty() ? 0 : 0x01) | 0x02 | (s.loop ? 0x10 : 0);  // 16-bit
        U8(b, flags);
        U8(b, s.volume);
        Text(b, s.name, 26);
        U8(b, 0x01);  // signed samples
        U8(b, 32);    // default pan (not enabled)
        // Length and loop points count 16-bit samples, not bytes.
        PutU32(b, (std::uint32_t)s.data.size());
        PutU32(b, s.loop ? s.loopBegin : 0);
        PutU32(b, s.loop ? s.loopEnd : 0);
        PutU32(b, s.c5Speed);
        PutU32(b, 0);  // sustain loop
        PutU32(b, 0);
        dataPointerAt[i] = b.size();
        PutU32(b, 0);
        U8(b, 0);  // no auto-vibrato
        U8(b, 0);
        U8(b, 0);
        U8(b, 0);
    }

    for (size_t i = 0; i < patNum; ++i) {
        Bytes packed = PackPattern(m.patterns[i]);
        // The length field has 16 bits. A full 200-row, 64-channel pattern can need 200 * (64 * 7
        // + 1) = 89800 bytes, so passing the earlier checks is not enough.
        if (packed.size() > 0xFFFF) return {};
        Put32(b, patternOffsets + 4 * i, (std::uint32_t)b.size());
        PutU16(b, (unsigned)packed.size());
        PutU16(b, (unsigned)m.patterns[i].rows);
        PutU32(b, 0);
        b.insert(b.end(), packed.begin(), packed.end());
    }

    // Sample data goes last, when each header's remembered pointer slot can be filled.
    for (size_t i = 0; i < smpNum; ++i) {
        Put32(b, dataPointerAt[i], (std::uint32_t)b.size());
        for (std::int16_t v : m.samples[i].data) PutU16(b, (std::uint16_t)v);
    }
    return b;
}

}  // namespace content::it
