#pragma once
#include <QByteArray>
#include <QString>

// Every fixed system path of the program (dictionary places, /tmp files, the
// sound device, KAKASI's files) resolves under one root. It is "/" unless the
// environment variable QUORL_ROOT names another directory, which is how tests
// and the demo keep away from the real system.
namespace RootPath {
// The root without a trailing slash; empty when the root is "/".
QString root();
// root() followed by an absolute fixed path such as "/home/zaurus/dict/".
QString resolve(const char* fixedPath);
QByteArray resolveBytes(const char* fixedPath);
} // namespace RootPath
