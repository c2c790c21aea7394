#include "media/sound.h"

#include "media/soundwave.h"
#include "platform/rootpath.h"

#include <QByteArray>

#include <alsa/asoundlib.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/soundcard.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t g_sound_pid = 0;

namespace {

constexpr size_t kPiece = 8192;
constexpr int kPiecesPerCheck = 8;

// Children killed but not yet reaped (the kernel had not finished them within
// the short wait). Their ids stay reserved until reaped, so nothing else is
// ever signalled by mistake.
constexpr int kMaxPending = 64;
pid_t s_pending[kMaxPending];
int s_pendingCount = 0;

void reapPending() {
    int kept = 0;
    for (int i = 0; i < s_pendingCount; ++i) {
        const pid_t r = waitpid(s_pending[i], nullptr, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR))
            s_pending[kept++] = s_pending[i];
    }
    s_pendingCount = kept;
}

void addPending(pid_t pid) {
    if (s_pendingCount == kMaxPending) {
        // Killed long ago; it cannot take much longer.
        while (waitpid(s_pending[0], nullptr, 0) < 0 && errno == EINTR) {
        }
        std::memmove(s_pending, s_pending + 1, sizeof(pid_t) * (kMaxPending - 1));
        --s_pendingCount;
    }
    s_pending[s_pendingCount++] = pid;
}

// Kills the current child and reaps it, waiting at most about a millisecond.
// A child that ended by itself is reaped here too.
void endChild() {
    reapPending();
    if (g_sound_pid <= 0)
        return;
    const pid_t pid = g_sound_pid;
    g_sound_pid = 0;
    kill(pid, SIGKILL);
    for (int i = 0; i < 10; ++i) {
        usleep(100);
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return;
    }
    addPending(pid);
}

// The child runs after fork in a process that may have other threads: it
// keeps to plain system calls for its own messages.
void report(const char* what, int value) {
    char line[64];
    const int n = std::snprintf(line, sizeof line, "SND:IOCTL:%s error %d\n", what, value);
    if (n > 0 && write(STDERR_FILENO, line, static_cast<size_t>(n)) < 0) {
    }
}

struct Device {
    int fd = -1;
    snd_pcm_t* pcm = nullptr;
    size_t frameBytes = 1;
};

void setOss(int fd, unsigned long request, int value, const char* what) {
    int v = value;
    if (ioctl(fd, request, &v) == -1)
        report(what, v);
}

// The OSS device, or ALSA's default PCM when there is none. A path named by
// QUORL_SOUND_DEVICE replaces both; tests capture the output that way.
bool openDevice(Device& dev, const char* overridePath, const char* dspPath, const SoundSetup& s) {
    const char* path = overridePath ? overridePath : dspPath;
    dev.fd = open(path, O_WRONLY | O_CLOEXEC);
    if (dev.fd >= 0) {
        setOss(dev.fd, SNDCTL_DSP_SETFMT, s.format, "SETFMT");
        setOss(dev.fd, SNDCTL_DSP_CHANNELS, s.channels, "CHANNEL");
        setOss(dev.fd, SNDCTL_DSP_SPEED, s.rate, "SPEED");
        return true;
    }
    if (overridePath)
        return false;

    if (snd_pcm_open(&dev.pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        dev.pcm = nullptr;
        return false;
    }
    const snd_pcm_format_t format = s.format == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    const int err = snd_pcm_set_params(dev.pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED,
                                       static_cast<unsigned>(s.channels),
                                       static_cast<unsigned>(s.rate), 1, 200000);
    if (err < 0) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "SND:ALSA:PARAMS error %d\n", err);
        if (n > 0 && write(STDERR_FILENO, line, static_cast<size_t>(n)) < 0) {
        }
        snd_pcm_close(dev.pcm);
        dev.pcm = nullptr;
        return false;
    }
    dev.frameBytes = static_cast<size_t>(s.channels) * (s.format == 8 ? 1 : 2);
    return true;
}

// Bytes taken by the device, or 0 or less when it refuses.
ssize_t writeDevice(Device& dev, const char* p, size_t n) {
    if (dev.fd >= 0) {
        for (;;) {
            const ssize_t w = write(dev.fd, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            return w;
        }
    }
    const snd_pcm_uframes_t frames = n / dev.frameBytes;
    if (frames == 0)
        return static_cast<ssize_t>(n); // a trailing partial frame is dropped
    for (int attempt = 0; attempt < 2; ++attempt) {
        const snd_pcm_sframes_t w = snd_pcm_writei(dev.pcm, p, frames);
        if (w >= 0)
            return static_cast<ssize_t>(w * dev.frameBytes);
        if (snd_pcm_recover(dev.pcm, static_cast<int>(w), 1) < 0)
            return -1;
    }
    return -1;
}

void closeDevice(Device& dev) {
    if (dev.fd >= 0)
        close(dev.fd);
    if (dev.pcm) {
        snd_pcm_drain(dev.pcm);
        snd_pcm_close(dev.pcm);
    }
}

bool markerExists(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0; // a link counts as the marker; never followed
}

void removeMarker(const char* path) {
    // unlink removes a symbolic link itself, never its target.
    if (unlink(path) != 0 && errno == EISDIR)
        rmdir(path);
}

[[noreturn]] void runChild(const char* data, int size, const char* marker, const char* overridePath,
                           const char* dspPath) {
    // A reader that goes away should end the write loop, not the process
    // with a signal.
    signal(SIGPIPE, SIG_IGN);
    SoundSetup s;
    PrepareSound(data, size, &s);
    removeMarker(marker);

    Device dev;
    if (openDevice(dev, overridePath, dspPath, s)) {
        const char* p = s.data;
        size_t left = s.data ? static_cast<size_t>(s.size) : 0;
        int pieces = 0;
        while (left > 0) {
            const ssize_t w = writeDevice(dev, p, left < kPiece ? left : kPiece);
            if (w <= 0)
                break;
            p += w;
            left -= static_cast<size_t>(w);
            if (++pieces % kPiecesPerCheck == 0 && markerExists(marker))
                break;
        }
        // Flush the device's buffer with silence: 127 sits at the middle of
        // unsigned 8-bit samples; signed 16-bit silence is 0 (127 bytes there
        // would be a near full-scale click).
        char silence[kPiece];
        std::memset(silence, s.format == 8 ? 127 : 0, sizeof silence);
        size_t done = 0;
        while (done < sizeof silence) {
            const ssize_t w = writeDevice(dev, silence + done, sizeof silence - done);
            if (w <= 0)
                break;
            done += static_cast<size_t>(w);
        }
        closeDevice(dev);
    }
    s.decoded.reset();
    _exit(0);
}

} // namespace

int PlaySound(const char* data, int size) {
    endChild();
    // Everything the child needs from Qt is computed before the fork.
    const QByteArray marker = RootPath::resolveBytes("/tmp/vexasnd");
    const QByteArray dsp = RootPath::resolveBytes("/dev/dsp");
    const QByteArray override = qgetenv("QUORL_SOUND_DEVICE");
    const bool hasOverride = qEnvironmentVariableIsSet("QUORL_SOUND_DEVICE");

    const pid_t pid = fork();
    if (pid == 0)
        runChild(data, size, marker.constData(), hasOverride ? override.constData() : nullptr,
                 dsp.constData());
    g_sound_pid = pid;
    return 1;
}

void StopSound() {
    endChild();
}
