#pragma once
// What a run of many data files shows on standard error: the lines of the
// refused and failed files and, on a terminal, one line of progress that the
// others pass above (files done of all, refused, failed, time so far).

#include <chrono>
#include <cstddef>
#include <string_view>

#include "report/summary_table.h"

namespace vodaris {

class Messages {
public:
    Messages(std::size_t total, bool progress) : total_(total), progress_(progress) {}

    // A whole line, its line break included.
    void line(std::string_view text);
    // One more file done, with its status.
    void count(SummaryStatus s);
    // Redraws the progress line, at most ten times a second unless `last`,
    // which ends it.
    void show(bool last);

private:
    using Clock = std::chrono::steady_clock;
    void clearProgress();

    std::size_t total_, done_ = 0, refused_ = 0, failed_ = 0;
    bool progress_;
    bool shown_ = false;
    Clock::time_point start_ = Clock::now(), drawn_;
};

}  // namespace vodaris
