#include "media/adpcm.h"

#include "media/soundwave.h"

#include <climits>
#include <cstdint>
#include <new>

namespace {

// The published Microsoft ADPCM tables.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};
constexpr int kCoef1[7] = {256, 512, 0, 192, 240, 460, 392};
constexpr int kCoef2[7] = {0, -256, 0, 64, 0, -208, -232};

// Keeps delta * 768 within int. Real encoders stay far below; only corrupt
// data drives the step size this high.
constexpr int kMaxDelta = INT_MAX / 768;

struct Channel {
    int predictor;
    int delta;
    int sample1;
    int sample2;
};

inline char to8(int s) {
    return static_cast<char>((s + 32768) >> 8);
}

inline int readS16(const char* p) {
    return static_cast<int16_t>(ReadLE16(p));
}

inline char expand(Channel& ch, int code) {
    const int signedCode = code > 7 ? code - 16 : code;
    const int prediction =
        (ch.sample1 * kCoef1[ch.predictor] + ch.sample2 * kCoef2[ch.predictor]) / 256;
    int s = prediction + ch.delta * signedCode;
    if (s > 32767)
        s = 32767;
    else if (s < -32768)
        s = -32768;
    int delta = ch.delta * kAdaptation[code] / 256;
    if (delta < 16)
        delta = 16;
    else if (delta > kMaxDelta)
        delta = kMaxDelta;
    ch.delta = delta;
    ch.sample2 = ch.sample1;
    ch.sample1 = s;
    return to8(s);
}

} // namespace

char* DecodeMSADPCM(const char* wav, int* size) {
    if (!wav || !size)
        return nullptr;
    WaveChunks chunks;
    if (!FindWaveChunks(wav, *size, &chunks))
        return nullptr;
    const char* fmt = wav + chunks.fmtOffset;
    // Stereo blocks interleave their headers and nibbles; every other channel
    // count is read as mono.
    const int channels = ReadLE16(fmt + 2) == 2 ? 2 : 1;
    const int blockAlign = static_cast<int>(ReadLE16(fmt + 12));
    const int headerSize = 7 * channels;
    if (blockAlign < headerSize)
        return nullptr; // 0 would never advance; anything below holds no header
    if (chunks.dataSize > INT_MAX / 2)
        return nullptr; // the output count must fit *size

    // Each block of n bytes gives 2 * n - 12 (mono) or 2 * n - 24 (stereo)
    // samples, so twice the payload always suffices.
    char* out = new (std::nothrow) char[2 * static_cast<size_t>(chunks.dataSize) + 1];
    if (!out)
        return nullptr;

    const char* p = wav + chunks.dataOffset;
    int remaining = chunks.dataSize;
    int o = 0;
    // A final block shorter than its header carries no samples and is dropped.
    while (remaining >= headerSize) {
        const int n = remaining < blockAlign ? remaining : blockAlign;
        Channel ch[2];
        for (int c = 0; c < channels; ++c) {
            int predictor = static_cast<unsigned char>(p[c]);
            // The table has seven rows; a damaged index falls back to the
            // first, which only repeats the previous sample.
            ch[c].predictor = predictor > 6 ? 0 : predictor;
            ch[c].delta = readS16(p + channels + 2 * c);
            ch[c].sample1 = readS16(p + 3 * channels + 2 * c);
            ch[c].sample2 = readS16(p + 5 * channels + 2 * c);
        }
        for (int c = 0; c < channels; ++c)
            out[o++] = to8(ch[c].sample2);
        for (int c = 0; c < channels; ++c)
            out[o++] = to8(ch[c].sample1);
        // High nibble first; with two channels the high nibble is the left one.
        for (int i = headerSize; i < n; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            out[o++] = expand(ch[0], b >> 4);
            out[o++] = expand(ch[channels - 1], b & 0x0f);
        }
        p += n;
        remaining -= n;
    }
    *size = o;
    return out;
}
