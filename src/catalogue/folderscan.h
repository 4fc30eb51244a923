#pragma once

#include "catalogue/filerow.h"
#include "platform/filesearch.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

// What a listing passes over: folders, hidden and system entries.
constexpr std::uint32_t ListingPassesOver = HiddenAttribute | SystemAttribute | VolumeAttribute | DirectoryAttribute;

// The rows of a folder listing: one for each file of the folder whose name
// matches the filter (used as typed, as one pattern), in name order
// (NameCollator). Folders and hidden or system entries are passed over.
// Each row's Directory is the folder text with the path delimiter appended
// when it has none, its Date the last-access time. A folder text that is
// blank, a folder that cannot be read and an empty filter give no rows.
std::vector<FileRow> ScanFolder(const QString& folderText, const QString& filter);
// The same rows, made in `rows` after emptying it: an array that held the
// last listing serves again without new pages. Once `stop` is true the scan
// ends at the next file, with no rows.
void ScanFolder(const QString& folderText, const QString& filter, std::vector<FileRow>& rows,
                const std::atomic<bool>* stop = nullptr);

// The row of a listed file: its Type from its name, its Date the last access.
FileRow ListedRow(SharedText directory, const QString& name, const FileStatus& status);
// Puts rows made in the places of candidates into `order` (indices of
// candidates) and leaves out the candidates without a row (kept[i] == 0).
void PlaceListedRows(std::vector<FileRow>& rows, const std::vector<char>& kept,
                     const std::vector<std::uint32_t>& order);
