#pragma once

// The EB Library is initialised once per process while anyone needs it and
// finalised when the last user lets go. The search view holds one for its
// whole life; every book holds one too, so a book outliving the view is safe.
class EbLibrary {
public:
    EbLibrary();
    ~EbLibrary();
    EbLibrary(const EbLibrary&) = delete;
    EbLibrary& operator=(const EbLibrary&) = delete;

    // True while at least one EbLibrary exists (the library is initialised).
    static bool isInitialized();
};
