#pragma once
// The two roads between an inputs table and data files: the rows of a table
// written as data files (--write-vdr), and data files written as the rows of
// a table (--inputs-table), which read back gives them byte for byte.

#include <string>

#include "batch/batch_run.h"
#include "batch/watersheds.h"
#include "storage/file_writer.h"

namespace vodaris {

// The data file of each row into `dir` (made with its parents), named after
// the row's `file` cell or its name (Watersheds), every file whole or not at
// all, committed in groups. A row whose cell is refused gets none, and is
// named on standard error. Refused before anything is written as the other
// roads are: a data file over the table or over another. kRefused when a
// row was refused, kFailed when a file could not be written.
RunStatus runWriteDataFiles(const Watersheds& rows, const std::string& dir, Durability durability);

// The inputs table of the data files into `table` ("-": standard output),
// a row each in their order, replaced whole. A data file that cannot be read
// gets no row and is named on standard error (kFailed).
RunStatus runInputsTable(const Watersheds& files, const std::string& table, Durability durability);

}  // namespace vodaris
