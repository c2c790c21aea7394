#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariant>

// The process-wide store of images that rich text names in <img src="...">:
// pictures and external characters that the book hooks make while a book is
// read. The content browser and the list rows resolve names here; a search
// empties it so that images of earlier entries are released.
namespace ImageRegistry {

// Stores image under name, replacing an earlier image of that name. key is
// an optional fingerprint of what the image was made from (see key()).
void registerImage(const QString& name, const QImage& image, const QByteArray& key = {});
// The image registered under name; a null image when there is none.
QImage lookup(const QString& name);
bool contains(const QString& name);
// The fingerprint given with the image under name; empty when none.
QByteArray key(const QString& name);
// Drops every image.
void clear();
qsizetype count();

// The image that a rich-text resource URL names, ready to return from
// QTextDocument/QTextBrowser::loadResource; an invalid QVariant when nothing
// is registered. A name that a browser resolved against its source URL is
// found by its last path segment.
QVariant resource(const QUrl& url);

// Lets every QTextDocument of the process (list rows, tool tips) find the
// registered images before its own loadResource is asked.
void installAsDefaultResourceProvider();

} // namespace ImageRegistry
