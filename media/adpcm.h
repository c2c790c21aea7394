#pragma once

// Decodes a whole RIFF/WAVE buffer holding Microsoft ADPCM (format tag 2) to
// unsigned 8-bit samples. On entry *size is the size of the buffer, on success
// the number of output bytes. Returns a new[] array owned by the caller, or
// null when the buffer cannot be decoded.
char* DecodeMSADPCM(const char* wav, int* size);
