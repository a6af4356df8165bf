#pragma once
// The watershed data file (.vdr): one value per line in a fixed order, CR LF
// after every line, no header. A file without a single CR is read with LF
// line ends.

#include <string>
#include <string_view>

#include "model/watershed.h"
#include "storage/file_reader.h"

namespace vodaris {

// The file's bytes for a record.
std::string dataFileBytes(const WatershedForm& form);

// Writes the file over `path` as replaceFile does.
void saveDataFile(const std::string& path, const WatershedForm& form);

// Reads a whole record. `current` supplies what the file leaves as it was: the
// shares of a coefficient whose line is empty. Nothing is handed over unless
// the whole file was read: on failure CommandError carries the system's text.
WatershedForm readDataFile(std::string_view bytes, const WatershedForm& current);
// Reads the file at `path` as readInputFile does for `kind`.
WatershedForm loadDataFile(const std::string& path, const WatershedForm& current,
                           InputKind kind = InputKind::RegularFile);

}  // namespace vodaris
