#pragma once
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace TestSupport {

// Small books made with FreePWING from tests/support/fpw, built once per test
// process into a temporary directory.
struct TestBooks {
    bool available = false; // FreePWING and the EB utilities are installed
    QString error;          // why the build failed, if it did
    QString epwing;         // EPWING book with two subbooks
    QString eb;             // the same text as an EB book, one subbook
    QString appendix;       // appendix for the first EPWING subbook
    QString latin;          // the EPWING book marked ISO 8859-1
    bool ok() const { return available && error.isEmpty(); }
};
const TestBooks& testBooks();

// Titles of the books above, as the EB Library reports them (EUC-JP, UTF-8 here).
inline constexpr char kEpwingTitle0[] = "試験用辞書　ＳＡＭＰＬＥ（１）";
inline constexpr char kEpwingTitle1[] = "第２辞書：ＡＢＣ";
inline constexpr char kEbTitle[] = "ＥＢ試験用辞書";
// The Latin-1 book's first title, as raw bytes.
inline constexpr char kLatinTitleBytes[] = "Prix \xA3\xC1 caf\xE9";

// Copies a directory tree; false on any failure.
bool copyTree(const QString& from, const QString& to);

// A private system root and configuration directory for one test: sets
// QUORL_ROOT, XDG_CONFIG_HOME and XDG_DATA_HOME (<root>/xdg-data, not made)
// while it lives and restores them after.
class TestRoot {
public:
    TestRoot();
    ~TestRoot();
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    bool isValid() const { return m_root.isValid() && m_config.isValid(); }
    QString root() const { return m_root.path(); }
    QString configHome() const { return m_config.path(); }
    QString dataHome() const { return m_root.path() + QLatin1String("/xdg-data"); }
    // <root><fixedPath>, e.g. path("/home/zaurus/dict/").
    QString path(const QString& fixedPath) const;
    // Creates <root><fixedPath> (a place directory, say); returns its path.
    QString makeDir(const QString& fixedPath) const;
    // Copies bookDir to <root><place><name> and returns that path (empty on
    // failure). place is a fixed directory such as "/home/zaurus/dict/".
    QString placeBook(const QString& place, const QString& name, const QString& bookDir) const;

private:
    QTemporaryDir m_root;
    QTemporaryDir m_config;
    QByteArray m_oldRoot, m_oldConfig, m_oldData;
    bool m_hadRoot, m_hadConfig, m_hadData;
};

} // namespace TestSupport

// Skips the test when FreePWING is missing; fails it when the build broke.
#define QUORL_REQUIRE_TEST_BOOKS()                                                                 \
    do {                                                                                           \
        const TestSupport::TestBooks& books_ = TestSupport::testBooks();                           \
        if (!books_.available)                                                                     \
            QSKIP("FreePWING (fpwmake) or ebappendix is not installed");                           \
        if (!books_.error.isEmpty())                                                               \
            QFAIL(qPrintable(books_.error));                                                       \
    } while (false)
