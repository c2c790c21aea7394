#pragma once
#include <QByteArray>

// Whether directory holds an EB appendix the EB Library can bind. The
// library must be initialised (EbLibrary).
bool isEbAppendix(const QByteArray& directory);
