#pragma once

#include <QString>

#include <cstdint>

// What the file system of a folder accepts as a file name.
struct NameRules {
    // The longest name in bytes, as the file system tells (statfs f_namelen).
    std::int64_t MaxNameBytes = 255;
    // The file systems of Windows (FAT, exFAT, NTFS) and SMB shares keep names
    // as UTF-16 and refuse "*:<>?\| and control characters; Windows cannot
    // open a name that ends in a dot or a space. Their limit is 255 UTF-16
    // units whatever their drivers tell in bytes.
    bool WindowsNames = false;
};

// The rules of the file system that holds `folder`. Where it cannot be asked,
// or gives no limit, a name may have 255 bytes (NAME_MAX).
NameRules NameRulesOf(const QString& folder);

// The rules for a mount, from statfs's f_type and f_namelen and, for FUSE
// mounts, the mount's type ("fuseblk", "fuse.sshfs") and source as
// /proc/self/mountinfo gives them.
NameRules NameRulesFor(
    std::uint64_t fsType, std::int64_t nameMax, const QString& mountType, const QString& source);

// Why `name` cannot be a file name under `rules`, in plain words (such as
// "the name is too long for this file system"); empty when it can.
QString NameRefusal(const QString& name, const NameRules& rules);
