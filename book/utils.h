#pragma once

class Utils {
public:
    // Full-width EUC-JP letters, digits and symbols to ASCII, in place; the
    // text stays NUL-terminated and never grows.
    static void z2h(char* text);
};
