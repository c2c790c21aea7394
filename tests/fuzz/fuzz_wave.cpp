// libFuzzer target: WAVE header reading as the playing child does it
// (chunks, parameters, and the decoder for MS ADPCM).
#include "media/soundwave.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT_MAX / 4)
        return 0;
    std::unique_ptr<char[]> buf(new char[size ? size : 1]);
    if (size)
        std::memcpy(buf.get(), data, size);
    const char* begin = buf.get();
    SoundSetup s;
    PrepareSound(begin, static_cast<int>(size), &s);
    if (s.size < 0)
        std::abort();
    if (s.size > 0) {
        const char* end = s.data + s.size;
        const bool inBuffer = s.data >= begin && end <= begin + size;
        const bool decoded = s.decoded && s.data == s.decoded.get();
        if (!inBuffer && !decoded)
            std::abort();
        volatile unsigned sum = 0;
        for (int i = 0; i < s.size; ++i)
            sum = sum + static_cast<unsigned char>(s.data[i]);
    }
    WaveChunks c;
    if (FindWaveChunks(begin, static_cast<int>(size), &c)) {
        if (c.fmtOffset + int64_t(c.fmtSize) > int64_t(size) ||
            c.dataOffset + int64_t(c.dataSize) > int64_t(size) || c.fmtSize < 16 || c.dataSize < 0)
            std::abort();
    }
    return 0;
}
