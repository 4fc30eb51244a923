/*
 * Closes a JournalLock's descriptor once, on release or move assignment; an emptied lock holds -1.
 */
#include "engine/journallock.h"

#include <unistd.h>

#include <utility>

JournalLock& JournalLock::operator=(JournalLock&& other) noexcept
{
    if (this != &other) {
        Release();
        std::swap(fd_, other.fd_);
    }
    return *this;
}

void JournalLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
