/*
 * Reads the calling thread's capabilities with the raw capget syscall and clears CAP_DAC_OVERRIDE
 * and CAP_DAC_READ_SEARCH from the effective set with capset. The destructor restores the saved
 * first word, but only if they were dropped.
 */
#include "support/permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr unsigned int Overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// pid 0: the calling thread alone, unlike the set-id calls of the C library.
bool Capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

PermissionsEnforced::PermissionsEnforced()
{
    __user_cap_data_struct data[2] {};
    if (!Capabilities(data, false))
        return;
    effective_ = data[0].effective;
    // When neither is held, permissions already apply, so there is nothing to drop or restore.
    if (!(effective_ & Overrides)) {
        holds_ = true;
        return;
    }
    data[0].effective &= ~Overrides;
    dropped_ = holds_ = Capabilities(data, true);
}

PermissionsEnforced::~PermissionsEnforced()
{
    __user_cap_data_struct data[2] {};
    if (!dropped_ || !Capabilities(data, false))
        return;
    data[0].effective = effective_;
    Capabilities(data, true);
}
