#include "book/kanaconv.h"

#include "platform/rootpath.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

char* (*z_kakasi_do)(const char* word) = nullptr;
void (*z_kakasi_free)(char* converted) = nullptr;

namespace {

using GetoptArgvFn = int (*)(int, char**);
using DoFn = char* (*)(char*);
using CloseKanwadictFn = int (*)();
using FreeFn = int (*)(char*);
using ItaijiknjFn = void (*)(int*, int*);

// KAKASI's entry points, kept only once the conversion is known to work.
struct Kakasi {
    void* handle = nullptr;
    GetoptArgvFn getoptArgv = nullptr;
    DoFn convert = nullptr;
    CloseKanwadictFn closeKanwadict = nullptr; // looked up, never called
    FreeFn release = nullptr;
    ItaijiknjFn itaijiknj = nullptr;
};

Kakasi g_kakasi;
bool g_loadAttempted = false;

// Kanji to hiragana, with the codes stated: left to guess, KAKASI takes a word
// that starts with half-width katakana for Shift-JIS, answers in Shift-JIS and
// keeps that guess for every later word.
char g_optIn[] = "-ieuc";
char g_optOut[] = "-oeuc";
char g_optJH[] = "-JH";
char* g_options[] = {nullptr, g_optIn, g_optOut, g_optJH, nullptr};
constexpr int kOptionCount = 4;

// KAKASI's own default places for its dictionaries.
constexpr const char* kKanwadict = "/usr/share/kakasi/kanwadict";
constexpr const char* kItaijidict = "/usr/share/kakasi/itaijidict";

// The trial word 漢字 in EUC-JP.
constexpr char kTrialWord[] = "\xb4\xc1\xbb\xfa";
// Marks a finished trial in the child's answer; anything else means the library
// stopped the child or crashed before the conversion returned.
constexpr char kTrialDone[] = "done:";
constexpr int kTrialTimeoutMs = 10000;

// True for bytes KAKASI reads correctly as EUC-JP: printable ASCII and two-byte
// JIS X 0208. A lead byte without its trail byte makes it read past the
// character; half-width katakana (SS2) makes it read uninitialised memory and
// sometimes garble the word; SS3 (JIS X 0212) comes back as a different
// character; control bytes such as ESC switch its input code.
bool isPlainEucJp(const char* word, size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(word);
    size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        if (c >= 0x20 && c <= 0x7e) {
            ++i;
        } else if (c >= 0xa1 && c <= 0xfe) {
            if (i + 1 >= length || p[i + 1] < 0xa1 || p[i + 1] > 0xfe)
                return false;
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// True when every character is a hiragana (EUC-JP row 4).
bool isHiragana(const QByteArray& text) {
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (int i = 0; i < text.size(); i += 2) {
        const auto row = static_cast<unsigned char>(text[i]);
        const auto cell = static_cast<unsigned char>(text[i + 1]);
        if (row != 0xa4 || cell < 0xa1 || cell > 0xf3)
            return false;
    }
    return true;
}

// The dictionary file KAKASI will open: its environment variables win as they
// are, otherwise its default place under the program's root. In the latter case
// the variable is set to that path, so that what is checked here is exactly
// what the library opens, whatever default it was built with.
QByteArray pinDictionaryPath(const char* variable, const char* fallbackVariable,
                             const char* defaultPath) {
    if (const char* v = getenv(variable))
        return QByteArray(v);
    if (const char* v = getenv(fallbackVariable))
        return QByteArray(v);
    const QByteArray path = RootPath::resolveBytes(defaultPath);
    setenv(variable, path.constData(), 1);
    return path;
}

// A readable, non-empty regular file. KAKASI ends the process when it cannot
// open a dictionary, so a missing one must keep it from ever being asked.
bool isUsableFile(const QByteArray& path) {
    if (path.isEmpty())
        return false;
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    close(fd);
    return ok;
}

void childExitTrap() {
    // Runs first of all exit handlers in the trial child (registered last), so
    // an exit() inside the library leaves the parent's handlers and buffers alone.
    _exit(111);
}

// Runs the start-up of the library and one conversion in a child process and
// reports whether a hiragana reading came back. The library exits or misbehaves
// on bad dictionaries; only the child pays for that.
bool trialInChild(const Kakasi& k) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    fflush(nullptr); // an exit() in the child must not write our buffers twice
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        atexit(childExitTrap);
        // The library's complaints are not ours to show.
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        k.getoptArgv(kOptionCount, g_options);
        int c1 = 0;
        int c2 = 0;
        k.itaijiknj(&c1, &c2);
        char word[sizeof(kTrialWord)];
        memcpy(word, kTrialWord, sizeof word);
        char* out = k.convert(word);
        QByteArray answer(kTrialDone);
        if (out)
            answer += out;
        const char* p = answer.constData();
        qsizetype left = answer.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
        _exit(0);
    }

    close(fds[1]);
    QByteArray answer;
    bool finished = false;
    bool timedOut = false;
    while (!finished) {
        pollfd pfd{fds[0], POLLIN, 0};
        const int r = poll(&pfd, 1, kTrialTimeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            timedOut = true;
            break;
        }
        char buf[256];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            finished = true;
        else
            answer.append(buf, n);
    }
    close(fds[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !answer.startsWith(kTrialDone))
        return false;
    return isHiragana(answer.mid(int(sizeof(kTrialDone)) - 1));
}

char* convertWord(const char* word) {
    if (!word || !g_kakasi.convert)
        return nullptr;
    const size_t length = strnlen(word, kKakasiMaxWordBytes + 1);
    if (length == 0 || length > size_t(kKakasiMaxWordBytes) || !isPlainEucJp(word, length))
        return nullptr;
    // KAKASI takes a writable buffer; the caller's word stays untouched.
    char buffer[kKakasiMaxWordBytes + 1];
    memcpy(buffer, word, length);
    buffer[length] = '\0';
    char* out = g_kakasi.convert(buffer);
    if (out && !*out) {
        // Some words read as nothing (a lone iteration mark); no word to retry with.
        g_kakasi.release(out);
        return nullptr;
    }
    return out;
}

void releaseWord(char* converted) {
    if (converted && g_kakasi.release)
        g_kakasi.release(converted);
}

} // namespace

void loadKakasi() {
    loadKakasi({QStringLiteral("libkakasi.so"), QStringLiteral("libkakasi.so.2")});
}

void loadKakasi(const QStringList& libraryNames) {
    if (g_loadAttempted)
        return;
    g_loadAttempted = true;

    Kakasi k;
    for (const QString& name : libraryNames) {
        k.handle = dlopen(QFile::encodeName(name).constData(), RTLD_LAZY);
        if (k.handle)
            break;
    }
    if (!k.handle)
        return;
    k.getoptArgv = reinterpret_cast<GetoptArgvFn>(dlsym(k.handle, "kakasi_getopt_argv"));
    k.convert = reinterpret_cast<DoFn>(dlsym(k.handle, "kakasi_do"));
    k.closeKanwadict =
        reinterpret_cast<CloseKanwadictFn>(dlsym(k.handle, "kakasi_close_kanwadict"));
    k.release = reinterpret_cast<FreeFn>(dlsym(k.handle, "kakasi_free"));
    k.itaijiknj = reinterpret_cast<ItaijiknjFn>(dlsym(k.handle, "itaijiknj"));
    // The variant-kanji table is read at loading, while its file is known to be
    // there, rather than on the first kanji; a build lacking any of these entry
    // points is not one to trust with the process.
    if (!k.getoptArgv || !k.convert || !k.release || !k.itaijiknj) {
        dlclose(k.handle);
        return;
    }

    const QByteArray kanwadict = pinDictionaryPath("KANWADICTPATH", "KANWADICT", kKanwadict);
    const QByteArray itaijidict = pinDictionaryPath("ITAIJIDICTPATH", "ITAIJIDICT", kItaijidict);
    if (!isUsableFile(kanwadict) || !isUsableFile(itaijidict) || !trialInChild(k)) {
        dlclose(k.handle);
        return;
    }

    // The options hold for every later conversion; the variant table is read now.
    k.getoptArgv(kOptionCount, g_options);
    int c1 = 0;
    int c2 = 0;
    k.itaijiknj(&c1, &c2);

    g_kakasi = k;
    z_kakasi_do = convertWord;
    z_kakasi_free = releaseWord;
}

bool kakasiLoaded() {
    return z_kakasi_do && z_kakasi_free;
}

QByteArray kakasiConvert(const QByteArray& eucWord) {
    if (!kakasiLoaded() || eucWord.contains('\0'))
        return QByteArray();
    char* out = z_kakasi_do(eucWord.constData());
    if (!out)
        return QByteArray();
    QByteArray reading(out);
    z_kakasi_free(out);
    return reading;
}
