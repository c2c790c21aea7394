#include "media/soundwave.h"

#include "media/adpcm.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Four printable ASCII characters, as every RIFF chunk id is.
bool looksLikeChunkId(const char* p) {
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

} // namespace

bool IsWave(const char* buf, int size) {
    return buf && size >= 12 && std::memcmp(buf, "RIFF", 4) == 0 &&
           std::memcmp(buf + 8, "WAVE", 4) == 0;
}

bool FindWaveChunks(const char* buf, int size, WaveChunks* out) {
    *out = WaveChunks();
    if (!IsWave(buf, size))
        return false;
    // The RIFF size at byte 4 is not trusted: streamed files leave it 0 or
    // 0xFFFFFFFF. The buffer end is the only limit.
    int64_t pos = 12;
    while (pos + 8 <= size) {
        const char* id = buf + pos;
        const int64_t chunkSize = ReadLE32(buf + pos + 4);
        const int64_t payload = pos + 8;
        const int64_t present = chunkSize < size - payload ? chunkSize : size - payload;
        if (std::memcmp(id, "fmt", 3) == 0 && out->fmtOffset < 0) {
            out->fmtOffset = static_cast<int>(payload);
            out->fmtSize = static_cast<int>(present);
        } else if (std::memcmp(id, "data", 4) == 0 && out->dataOffset < 0) {
            out->dataOffset = static_cast<int>(payload);
            out->dataSize = static_cast<int>(present);
            if (out->fmtOffset >= 0)
                break;
        }
        int64_t next = payload + chunkSize;
        // RIFF pads odd chunks with a zero byte; some writers leave it out.
        // A non-zero byte followed by a chunk id is taken as such a chunk.
        if ((chunkSize & 1) && next < size) {
            const bool unpadded =
                buf[next] != 0 && next + 4 <= size && looksLikeChunkId(buf + next);
            if (!unpadded)
                ++next;
        }
        pos = next;
    }
    return out->fmtOffset >= 0 && out->fmtSize >= 16 && out->dataOffset >= 0;
}

void PrepareSound(const char* buf, int size, SoundSetup* out) {
    *out = SoundSetup();
    if (!buf || size <= 0)
        return;
    out->data = buf;
    out->size = size;
    if (!IsWave(buf, size))
        return; // raw samples at the defaults

    WaveChunks chunks;
    if (!FindWaveChunks(buf, size, &chunks)) {
        // A WAVE header we cannot read: playing its bytes would only be noise.
        out->data = nullptr;
        out->size = 0;
        return;
    }
    const char* fmt = buf + chunks.fmtOffset;
    const unsigned tag = ReadLE16(fmt);
    const unsigned rate = ReadLE32(fmt + 4);
    const unsigned bits = ReadLE16(fmt + 14);
    out->channels = static_cast<int>(ReadLE16(fmt + 2));
    out->rate = rate > INT_MAX ? INT_MAX : static_cast<int>(rate);
    if (bits == 8 || bits == 16)
        out->format = static_cast<int>(bits);

    switch (tag) {
    case 2: {
        out->format = 8;
        int n = size;
        out->decoded.reset(DecodeMSADPCM(buf, &n));
        out->data = out->decoded.get();
        out->size = out->decoded ? n : 0;
        break;
    }
    case 0:
    case 1:
        out->data = buf + chunks.dataOffset;
        out->size = chunks.dataSize;
        break;
    default:
        break; // the whole buffer with the parameters found
    }
}
