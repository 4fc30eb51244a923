#pragma once

// While it lives, file permissions hold for the calling thread, and for the
// threads it starts, even when the tests run as root: it takes the two
// capabilities that override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
// out of the thread's effective set and puts them back at its end. A
// folder of mode 000 then cannot be read, as for any user.
class PermissionsEnforced {
public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

    // False when the capabilities could not be dropped.
    bool Holds() const { return holds_; }

private:
    bool holds_ = false;
    bool dropped_ = false;
    unsigned int effective_ = 0; // the first word of the effective set before
};
