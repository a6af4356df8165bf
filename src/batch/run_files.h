#pragma once
// The one list of everything a run of vodaris-report reads and writes,
// checked against each other once, before anything is written. Every road of
// the program (one report, a batch with its summary table, the study tables,
// the page) builds its run's list here and is refused on the lines that
// refusals() gives, with exit status 2 and nothing written.
//
// Adding a kind of input or output to a road is one call:
// - the data files are given once, where the caller keeps them (argv);
// - any other input read once (a study file, a table of watersheds) is
//   addInput;
// - a file written once (a report, a table, a page) is addOutput, with the
//   rules that hold for it (OutputRules: a table's column types, the refusal
//   of a name ending in .vdr);
// - files written one per data file (the reports of -d, data files written
//   into a folder) are addPerDataFile, with the rule that names each.
//
// "-" is standard input among the inputs and standard output among the
// outputs, on every road; readRunInput and openRunOutput are that rule.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/file_reader.h"
#include "storage/file_writer.h"

namespace vodaris {

struct OutputRules {
    // A table: its column types beside it (columnTypesPath) are an output of
    // the run too, unless the table is no file but standard output, a device
    // or a FIFO.
    bool columnTypes = false;
    // A name that ends in .vdr (in any case) is refused: it is what a
    // forgotten table or report name looks like (--summary slivovi/*.vdr).
    bool notNamedLikeDataFile = false;
};

class RunFiles {
public:
    // The run's data files; the list keeps the span, not a copy of the names.
    explicit RunFiles(std::span<const char* const> dataFiles) : dataFiles_(dataFiles) {}
    // The rows of the inputs table `table`, its input, with the names of
    // their data files, which name the outputs per data file and are no
    // inputs: none of them is read. Each names one row.
    RunFiles(std::span<const char* const> rowDataFiles, std::string table) : dataFiles_(rowDataFiles), rows_(true) {
        addInput(std::move(table));
    }

    void addInput(std::string path);
    void addOutput(std::string path, OutputRules rules = {});
    // One output for each data file, named by `pathOf` from the data file's
    // name as given. A data file named twice gets its output once.
    void addPerDataFile(std::function<std::string(std::string_view dataFile)> pathOf);

    // Every refusal, one line each, "OUTPUT: TEXT OTHER." with the paths as
    // standard error shows them; none when the run may go. Refused are:
    // - an output that is the same file as an input (a data file, the study
    //   file, standard input on a file): "Same file as the data file X";
    // - an output that is the same file as another output, standard output
    //   claimed twice among them: "Same file as the output X";
    // - two different data files whose outputs of one kind get one name:
    //   "Report of two data files: A and B";
    // - standard input named as an input beside the data file "-": it can be
    //   read only once;
    // - a name that the rules refuse, or whose last part is longer than a
    //   file system's names may be ("Invalid filename").
    // "The same file" goes by device and inode, through links and "..": a
    // file that does not exist yet is its folder's and its name, a dangling
    // link where it points. An input that is a terminal, a device or a FIFO
    // may also be an output (standard input and output on one terminal).
    //
    // Memory: one hash entry (about 50 bytes) per data file and one per
    // output, no copy of a path; a batch of 100,000 files costs about 10 MB.
    std::vector<std::string> refusals() const;

private:
    struct Single {
        std::string path;
        OutputRules rules;
        bool sidecar = false;  // the column types of the output before it
    };

    std::span<const char* const> dataFiles_;
    bool rows_ = false;  // the data files are the names of a table's rows
    std::vector<std::string> inputs_;
    std::vector<Single> outputs_;
    std::vector<std::function<std::string(std::string_view)>> perDataFile_;
};

// Writes the refusals of `files` to standard error; true when there are none.
bool runMayGo(const RunFiles& files);

// An input of the run, whole: "-" is standard input. Throws CommandError with
// the system's text.
std::string readRunInput(const std::string& name, const InputLimit& limit = kDataFileLimit);

// The writer of an output of the run: "-" is standard output.
FileReplacement openRunOutput(const std::string& name);

// Writes `bytes` to an output of the run as replaceFile does: "-" is
// standard output.
void writeRunOutput(const std::string& name, std::string_view bytes, Durability durability = Durability::Synced);

// Text on standard error, whole: a message may quote a number text that
// holds a NUL.
void writeStderr(std::string_view text);

}  // namespace vodaris
