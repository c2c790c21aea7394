// qcop CHANNEL MESSAGE [ARG...]: sends one message to the program that
// listens on a channel, for example
//   qcop QPE/Application/quorl 'lookup(QString)' hacker
// Each ARG is encoded as the parameter type named in MESSAGE asks (QString,
// QCString or QByteArray, int, uint, bool). Exit status 0 when the program
// took the message, 1 when it could not be delivered, 2 for a usage mistake.
#include "platform/qcoptransport.h"
#include "platform/translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>
#include <QTranslator>
#include <cstdio>

namespace {

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

int usageError(const QString& why) {
    print(stderr, QStringLiteral("qcop: %1\n").arg(why) +
                      QCoreApplication::translate("qcop", "Try 'qcop --help'.\n"));
    return 2;
}

// The parameter types of "name(T1,T2)"; false when it is not of that form.
bool parameterTypes(const QString& message, QStringList* types) {
    static const QRegularExpression form(QStringLiteral("^[^()\\s]+\\(([^()]*)\\)$"));
    const QRegularExpressionMatch m = form.match(message);
    if (!m.hasMatch())
        return false;
    types->clear();
    const QString inside = m.captured(1).trimmed();
    if (!inside.isEmpty()) {
        for (const QString& t : inside.split(QLatin1Char(',')))
            *types << t.trimmed();
    }
    return true;
}

// Writes value as type; false for a type or value that cannot be written.
bool encode(QDataStream& out, const QString& type, const QString& value) {
    bool ok = true;
    if (type == QLatin1String("QString")) {
        out << value;
    } else if (type == QLatin1String("QCString") || type == QLatin1String("QByteArray")) {
        out << value.toLocal8Bit();
    } else if (type == QLatin1String("int")) {
        out << qint32(value.toInt(&ok));
    } else if (type == QLatin1String("uint")) {
        out << quint32(value.toUInt(&ok));
    } else if (type == QLatin1String("bool")) {
        ok = value == QLatin1String("true") || value == QLatin1String("false") ||
             value == QLatin1String("1") || value == QLatin1String("0");
        out << qint8(value == QLatin1String("true") || value == QLatin1String("1"));
    } else {
        ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // For the user's language only: its texts come from quorl's catalogue.
    QCoreApplication app(argc, argv);
    QTranslator workingDirCatalogue;
    installTranslations(app, workingDirCatalogue);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "qcop", "Sends MESSAGE with its arguments to the program listening on CHANNEL, such as\n"
                "quorl on QPE/Application/quorl. Each ARG is written as the type that MESSAGE\n"
                "names for it: QString, QCString, QByteArray, int, uint or bool.\n"
                "Exit status: 0 when the program took the message, 1 when it could not be\n"
                "delivered (the reason is printed), 2 for a mistake in the arguments."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QCoreApplication::translate("qcop", "Show this help."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QCoreApplication::translate("qcop", "Show the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("CHANNEL"),
        QCoreApplication::translate("qcop", "For example QPE/Application/quorl."));
    parser.addPositionalArgument(
        QStringLiteral("MESSAGE"),
        QCoreApplication::translate("qcop", "For example 'lookup(QString)'."));
    parser.addPositionalArgument(
        QStringLiteral("ARG"), QCoreApplication::translate("qcop", "One per parameter of MESSAGE."),
        QStringLiteral("[ARG...]"));
    if (!parser.parse(args))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The parser names the program by its path.
        const QString usage = QCoreApplication::translate("QCommandLineParser", "Usage: %1");
        if (!app.arguments().isEmpty() && text.startsWith(usage.arg(app.arguments().constFirst())))
            text.replace(0, usage.arg(app.arguments().constFirst()).size(),
                         usage.arg(QStringLiteral("qcop")));
        print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("qcop %1\n").arg(QLatin1String(QUORL_VERSION)));
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2)
        return usageError(QCoreApplication::translate("qcop", "CHANNEL and MESSAGE are needed."));
    const QString channel = positional.at(0);
    const QString message = positional.at(1);
    const QStringList values = positional.mid(2);
    QStringList types;
    if (!parameterTypes(message, &types))
        return usageError(
            QCoreApplication::translate("qcop", "'%1' is not a message such as 'lookup(QString)'.")
                .arg(message));
    if (types.size() != values.size())
        return usageError(QCoreApplication::translate("qcop", "%1 takes %n argument(s), not %2.",
                                                      nullptr, int(types.size()))
                              .arg(message)
                              .arg(values.size()));
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        for (int i = 0; i < types.size(); ++i) {
            if (!encode(out, types.at(i), values.at(i)))
                return usageError(QCoreApplication::translate("qcop", "'%1' cannot be sent as %2.")
                                      .arg(values.at(i), types.at(i)));
        }
    }
    QString reason;
    const QCopTransport::SendStatus status =
        QCopTransport::send(channel.toLatin1(), message.toLatin1(), data, &reason);
    if (status == QCopTransport::SendStatus::Delivered)
        return 0;
    print(stderr, QStringLiteral("qcop: %1\n").arg(reason));
    return 1;
}
