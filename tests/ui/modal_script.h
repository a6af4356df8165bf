#pragma once
// Answers the modal windows that a command opens, in the order in which they
// open, from inside their event loops: each step gets the active modal widget
// once and must close it (or leave it to the code under test to close).

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace vodaris::ui::test {

class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    }

    // Adds a step; the script starts watching at once.
    ModalScript& then(Step step) {
        steps_.push_back(std::move(step));
        timer_.start();
        return *this;
    }

    // True when every step has run.
    bool done() const { return steps_.empty(); }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == answered_.data() || steps_.empty()) return;
        answered_ = modal;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (steps_.empty()) timer_.stop();
        // Outside the timer's slot: a step that opens a nested modal loop
        // must not keep the script from seeing the next window.
        QTimer::singleShot(0, modal, [step = std::move(step), target = QPointer<QWidget>(modal)] {
            if (target) step(target);
        });
    }

    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> answered_;
};

}  // namespace vodaris::ui::test
