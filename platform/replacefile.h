#pragma once
#include <QByteArray>
#include <QString>

// Writes data to path by way of a temporary file in the same directory that
// is synced and renamed over path, so a full disk or a crash leaves either
// the old file or the complete new one, and a link planted at path is
// replaced rather than written through. Creates the directory when missing.
// A regular file already at path keeps its permission bits; a new file gets
// 0644. False, with error (when given) saying what failed and where, when
// any step fails; no temporary file stays behind then.
bool replaceFile(const QByteArray& path, const QByteArray& data, QString* error = nullptr);
