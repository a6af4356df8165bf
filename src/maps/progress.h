#pragma once
// How far a long step is: the program shows it on a terminal, the tests and
// the library's other callers pass nothing.

#include <string_view>

namespace vodaris::maps {

class Progress {
public:
    virtual ~Progress() = default;
    // `done` from 0 to 1 within the step named `step`.
    virtual void show(std::string_view step, double done) = 0;
};

inline void report(Progress* p, std::string_view step, double done) {
    if (p) p->show(step, done);
}

}  // namespace vodaris::maps
