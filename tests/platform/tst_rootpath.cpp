/*
 * A table-driven check of RootPath against the QUORL_ROOT environment variable. Each row sets or
 * removes the variable, then compares root(), resolve() and resolveBytes() for one absolute path.
 * An unset, empty or "/" value gives an empty root and leaves the path unchanged, while a
 * directory, with or without a trailing slash, becomes the root and is put in front of the path.
 */
#include "platform/rootpath.h"

#include <QTest>

class TstRootPath : public QObject {
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
};

void TstRootPath::resolve_data() {
    QTest::addColumn<QByteArray>("env"); // "<unset>" removes the variable
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("unset") << QByteArray("<unset>") << QString() << u"/home/zaurus/dict/"_qs;
    QTest::newRow("empty") << QByteArray("") << QString() << u"/home/zaurus/dict/"_qs;
    QTest::newRow("slash") << QByteArray("/") << QString() << u"/home/zaurus/dict/"_qs;
    QTest::newRow("directory") << QByteArray("/tmp/r") << u"/tmp/r"_qs
                               << u"/tmp/r/home/zaurus/dict/"_qs;
    QTest::newRow("trailing slash")
        << QByteArray("/tmp/r/") << u"/tmp/r"_qs << u"/tmp/r/home/zaurus/dict/"_qs;
}

void TstRootPath::resolve() {
    QFETCH(QByteArray, env);
    QFETCH(QString, root);
    QFETCH(QString, resolved);
    // An empty QByteArray already stands for an empty value, so removing the variable needs its
    // own sentinel row value.
    if (env == "<unset>")
        qunsetenv("QUORL_ROOT");
    else
        qputenv("QUORL_ROOT", env);
    // Read afresh each call: no caching across changes of the variable.
    QCOMPARE(RootPath::root(), root);
    QCOMPARE(RootPath::resolve("/home/zaurus/dict/"), resolved);
    QCOMPARE(RootPath::resolveBytes("/home/zaurus/dict/"), resolved.toLocal8Bit());
}

QTEST_GUILESS_MAIN(TstRootPath)
#include "tst_rootpath.moc"
