// Writes the settings file the way the program does (VexaConf::writeConfig),
// for the test that kills a writer part-way.
//   settingswriter once N   one write of generation N
//   settingswriter loop     generations 0, 1, 0, 1, ... until killed
//   settingswriter hold     takes the settings lock and keeps it until killed
// The generations differ in every dictionary group, so a file cut short or
// mixed from two would differ from both.
#include "config/vexaconf.h"
#include "platform/config.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const int kBooks = 300;

class Books : public VexaConfTarget {
public:
    explicit Books(int generation) : m_generation(generation) {}
    void changeFont(const QFont&) override {}
    void readBooks(Config&, int, int) override {}
    int bookCount() const override { return kBooks; }
    void writeBooks(Config& cfg) const override {
        for (int k = 0; k < kBooks; ++k) {
            cfg.setGroup(QStringLiteral("Book%1").arg(k));
            cfg.writeEntry(
                "BookTitle",
                QStringLiteral("Dictionary %1 of generation %2").arg(k).arg(m_generation));
            cfg.writeEntry("BookPath",
                           QStringLiteral("/books/gen%1/book%2").arg(m_generation).arg(k));
            cfg.writeEntry("Priority0", k + m_generation);
        }
    }

private:
    int m_generation;
};

bool writeGeneration(int generation) {
    VexaConf settings("quorl");
    settings.fontSize = 16 + generation;
    Books books(generation);
    return settings.writeConfig(&books);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "once") == 0)
        return writeGeneration(std::atoi(argv[2])) ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "loop") == 0) {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        for (unsigned n = 0;; ++n) {
            if (!writeGeneration(int(n % 2)))
                return 1;
        }
    }
    if (argc == 2 && std::strcmp(argv[1], "hold") == 0) {
        const Config::Lock lock(Config::filePath(QStringLiteral("quorl")));
        std::fputs(lock.locked() ? "locked\n" : "not locked\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    std::fputs("usage: settingswriter once N | loop | hold\n", stderr);
    return 2;
}
