#pragma once
#include <memory>

// Reading of RIFF/WAVE buffers as the book engine hands them over. Nothing here
// reads outside the buffer, whatever sizes the header claims.

// Payload offsets and sizes of the two chunks playback needs. Sizes are cut
// to the bytes actually present in the buffer.
struct WaveChunks {
    int fmtOffset = -1;
    int fmtSize = 0;
    int dataOffset = -1;
    int dataSize = 0;
};

// "RIFF" at byte 0 and "WAVE" at byte 8.
bool IsWave(const char* buf, int size);

// Walks the chunks after "WAVE". True when a "fmt" chunk of at least 16 bytes
// and a "data" chunk were found.
bool FindWaveChunks(const char* buf, int size, WaveChunks* out);

// What the playing child sends to the device: OSS format code (16 signed
// 16-bit little-endian, 8 unsigned 8-bit), channels, rate and the bytes.
struct SoundSetup {
    int format = 16;
    int channels = 1;
    int rate = 44100;
    const char* data = nullptr;
    int size = 0;
    std::unique_ptr<char[]> decoded; // owns data when it was decoded
};

// Device parameters and the bytes to play for one buffer:
// - not RIFF/WAVE: the whole buffer, 16-bit mono 44100 Hz;
// - RIFF/WAVE without usable "fmt"/"data" chunks: nothing;
// - PCM (tag 0 or 1): the "data" payload with the header's parameters;
// - MS ADPCM (tag 2): the decoded samples, unsigned 8-bit;
// - any other tag: the whole buffer with the header's parameters.
void PrepareSound(const char* buf, int size, SoundSetup* out);

// Little-endian readers shared with the decoder.
inline unsigned ReadLE16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8);
}
inline unsigned ReadLE32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (unsigned(u[3]) << 24);
}
