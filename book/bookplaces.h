#pragma once
#include <QByteArray>

// Where books and appendixes are kept, as whoever manages the dictionary list
// knows it; installed process-wide with QBookEntry::setPlaces. The engine
// asks it which medium holds a book, whether that medium is present now and
// where an appendix named by a place label lies.
class BookPlaces {
public:
    virtual ~BookPlaces() = default;
    // The storage bit of the place that holds path; 0 when no place does.
    virtual int storageOf(const QByteArray& path) const = 0;
    // A medium with one of these storage bits is present now.
    virtual bool isPresent(int storage) const = 0;
    // The directory (ending in '/') of the appendix place labelled label;
    // empty when there is no such place.
    virtual QByteArray appendixPlace(const QByteArray& label) const = 0;
};
