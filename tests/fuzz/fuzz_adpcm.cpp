// libFuzzer target: the MS ADPCM decoder on arbitrary buffers.
#include "media/adpcm.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT_MAX / 4)
        return 0;
    // An exact-size copy, so that ASan flags any read past the end.
    std::unique_ptr<char[]> buf(new char[size ? size : 1]);
    if (size)
        std::memcpy(buf.get(), data, size);
    int n = static_cast<int>(size);
    std::unique_ptr<char[]> out(DecodeMSADPCM(buf.get(), &n));
    if (out) {
        // The claimed output must all be there (ASan checks the reads).
        if (n < 0 || static_cast<size_t>(n) > 2 * size)
            std::abort();
        volatile unsigned sum = 0;
        for (int i = 0; i < n; ++i)
            sum = sum + static_cast<unsigned char>(out[i]);
    } else if (n != static_cast<int>(size)) {
        std::abort(); // a failure leaves *size alone
    }
    return 0;
}
