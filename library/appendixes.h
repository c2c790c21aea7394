#pragma once
#include <QStringList>

// The appendixes in the appendix places, as a dictionary's "AppendixPath"
// names them: the appendix directory's name and the place's label in
// brackets, "EIWA(SD)". Places in their fixed order, names sorted within a
// place; entries that are not directories or do not bind as appendixes are
// left out, as are places that cannot be read.
QStringList findAppendixes();
