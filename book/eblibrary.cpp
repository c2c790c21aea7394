/*
 * Counts the EB Library's users under one mutex: the first constructor initialises the library,
 * the last destructor finalises it, and isInitialized tells whether any user is left.
 */
#include "book/eblibrary.h"

#include <mutex>

extern "C" {
#include <eb/eb.h>
}

namespace {

std::mutex& usersLock() {
    // A function-local static, so the mutex is built on first use, even from another static's
    // constructor.
    static std::mutex lock;
    return lock;
}
int users = 0;

} // namespace

EbLibrary::EbLibrary() {
    std::lock_guard<std::mutex> guard(usersLock());
    if (users++ == 0)
        eb_initialize_library();
}

EbLibrary::~EbLibrary() {
    std::lock_guard<std::mutex> guard(usersLock());
    if (--users == 0)
        eb_finalize_library();
}

bool EbLibrary::isInitialized() {
    std::lock_guard<std::mutex> guard(usersLock());
    return users > 0;
}
