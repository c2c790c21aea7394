#include "platform/imageregistry.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextDocument>

namespace {

struct Entry {
    QImage image;
    QByteArray key;
};

// Images are registered and drawn on the GUI thread; the lock only keeps a
// document laid out elsewhere (printing, say) from seeing a half-made table.
struct Store {
    QMutex mutex;
    QHash<QString, Entry> images;
};

Store& store() {
    static Store s;
    return s;
}

} // namespace

namespace ImageRegistry {

void registerImage(const QString& name, const QImage& image, const QByteArray& key) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.images.insert(name, Entry{image, key});
}

QImage lookup(const QString& name) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    const auto it = s.images.constFind(name);
    return it == s.images.cend() ? QImage() : it->image;
}

bool contains(const QString& name) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return s.images.contains(name);
}

QByteArray key(const QString& name) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    const auto it = s.images.constFind(name);
    return it == s.images.cend() ? QByteArray() : it->key;
}

void clear() {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.images.clear();
}

qsizetype count() {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return s.images.size();
}

QVariant resource(const QUrl& url) {
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    if (s.images.isEmpty())
        return {};
    auto it = s.images.constFind(url.toString());
    if (it == s.images.cend()) {
        // A browser showing "qbook:1_2" or a file asks for "qbook:n-font_na121"
        // or "file:///dir/n-font_na121"; registered names hold no slash.
        const QString last = url.fileName();
        if (last.isEmpty())
            return {};
        it = s.images.constFind(last);
        if (it == s.images.cend())
            return {};
    }
    return QVariant(it->image);
}

void installAsDefaultResourceProvider() {
    QTextDocument::setDefaultResourceProvider([](const QUrl& url) { return resource(url); });
}

} // namespace ImageRegistry
