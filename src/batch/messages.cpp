/*
 * Erases and redraws one progress line around whole message lines, with shown_ true while an
 * unfinished progress line stands on the terminal, so that line() erases it first and show() knows
 * whether a redraw can wait.
 */
#include "batch/messages.h"

#include <cstdio>
#include <string>

#include "model/number_text.h"

namespace vodaris {

void Messages::line(std::string_view text) {
    clearProgress();
    // Whole bytes: a message quotes number texts, which may hold a NUL.
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Lets the next show() redraw at once instead of waiting out the 100 ms.
    shown_ = false;
}

void Messages::count(SummaryStatus s) {
    ++done_;
    if (s == SummaryStatus::Refused) ++refused_;
    if (s == SummaryStatus::Error) ++failed_;
}

void Messages::show(bool last) {
    if (!progress_) return;
    const auto now = Clock::now();
    if (!last && shown_ && now - drawn_ < std::chrono::milliseconds(100)) return;
    drawn_ = now;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
    // Minutes are not split into hours: 125 s gives "2:05" and 3700 s gives "61:40".
    const std::string elapsed =
        integerText(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + integerText(seconds % 60);
    const std::string text = "\r\x1b[K" + integerText(static_cast<long>(done_)) + "/" +
                             integerText(static_cast<long>(total_)) + " files, " +
                             integerText(static_cast<long>(refused_)) + " refused, " +
                             integerText(static_cast<long>(failed_)) + " failed, " + elapsed;
    std::fputs(text.c_str(), stderr);
    if (last) std::fputc('\n', stderr);
    std::fflush(stderr);
    // An ended line stays on the terminal: a later line() must not erase after it.
    shown_ = !last;
}

void Messages::clearProgress() {
    if (shown_) std::fputs("\r\x1b[K", stderr);
}

}  // namespace vodaris
