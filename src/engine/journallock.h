#pragma once

// The advisory lock (flock) on one journal, held through the descriptor that
// took it: closing that descriptor, or the end of the process, releases it.
class JournalLock {
public:
    JournalLock() = default;
    explicit JournalLock(int fd) : fd_(fd) {}
    JournalLock(JournalLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    JournalLock& operator=(JournalLock&& other) noexcept;
    ~JournalLock() { Release(); }
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Release();

private:
    int fd_ = -1;
};
