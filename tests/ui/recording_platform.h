#pragma once
// A platform double for the window tests: records every sound, message and
// error in order, and answers the file dialogs from queued answers.

#include <deque>
#include <optional>
#include <vector>

#include <QString>

#include "ui/platform.h"

namespace vodaris::ui::test {

struct PlatformEvent {
    enum class Kind { Beep, Message, Error };
    Kind kind;
    QString text;  // empty for a beep; an error's text without the final "."
    friend bool operator==(const PlatformEvent&, const PlatformEvent&) = default;
};

inline PlatformEvent beepEvent() { return {PlatformEvent::Kind::Beep, {}}; }
inline PlatformEvent messageEvent(const QString& t) { return {PlatformEvent::Kind::Message, t}; }
inline PlatformEvent errorEvent(const QString& t) { return {PlatformEvent::Kind::Error, t}; }

class RecordingPlatform final : public Platform {
public:
    std::vector<PlatformEvent> events;
    // Answers of the file dialogs, taken front first; empty queue = cancel.
    std::deque<std::optional<QString>> saveAnswers, openAnswers;
    std::vector<FileDialogRequest> saveRequests, openRequests;

    void beep() override { events.push_back(beepEvent()); }
    void message(const QString& text) override { events.push_back(messageEvent(text)); }
    void error(const QString& text) override { events.push_back(errorEvent(text)); }
    std::optional<QString> saveFileName(QWidget*, const FileDialogRequest& request) override {
        saveRequests.push_back(request);
        return take(saveAnswers);
    }
    std::optional<QString> openFileName(QWidget*, const FileDialogRequest& request) override {
        openRequests.push_back(request);
        return take(openAnswers);
    }

private:
    static std::optional<QString> take(std::deque<std::optional<QString>>& answers) {
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
};

}  // namespace vodaris::ui::test
