#pragma once

#include "catalogue/filerow.h"

#include <Qt>

#include <cstdint>
#include <vector>

// The stable order of rows by one column: order[k] is the index of the row
// that goes to place k. Names, folders and types in the order of
// NameCollator, Size by the number, Date and Taken by the date-time value (a
// Taken time that is not known sorts before every known one). Rows that are
// equal in the column keep their order, in both directions.
std::vector<std::uint32_t> RowOrder(const std::vector<FileRow>& rows, int column, Qt::SortOrder direction);

// The rows of `order`, in place: row order[k] moves to place k.
void ApplyOrder(std::vector<FileRow>& rows, const std::vector<std::uint32_t>& order);
