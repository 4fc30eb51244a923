#pragma once

#include <sys/types.h>

// Taking a new name for a file without ever replacing what holds that name,
// on every file system: renameat2(RENAME_NOREPLACE) where the file system
// has it; where it answers EINVAL, ENOSYS or EOPNOTSUPP (FUSE drivers, SMB,
// NFS), a hard link to the new name and then the old name removed; where it
// has no links either (FAT, exFAT), an exclusive creation (O_CREAT|O_EXCL)
// of the new name that reserves it, then the rename over that reservation,
// which is removed again when the rename fails. Never a plain rename onto a
// name that was not reserved first.

// The ways, from the cheapest.
enum class NoReplaceWay { RenameFlag, LinkThenUnlink, ReserveThenRename };

// The way remembered for the file system of `device` (st_dev); RenameFlag
// until a file system turned it down. Safe from any thread.
NoReplaceWay RememberedNoReplaceWay(dev_t device);
void RememberNoReplaceWay(dev_t device, NoReplaceWay way);
// A device number may name another file system once its own is unmounted:
// each run starts from what its file systems answer.
void ForgetNoReplaceWays();

// Renames `from` (relative to the folder fromFd, or AT_FDCWD) to `to`
// (relative to toFd). Fails, leaving both names as they were, when `to` is
// taken by anything at all; errno tells why (EEXIST: taken). `device` is the
// file system's device when the caller knows it, else 0.
bool RenameAtNoReplace(int fromFd, const char* from, int toFd, const char* to, dev_t device = 0);
