// Speed of the main window, against a bare Qt Widgets program with as many
// plain widgets of the same kinds:
//   window_bench compare [runs]      time from the fork to the window's first
//                                    painting on the screen, and peak memory,
//                                    of both layouts against the bare window
//   window_bench rezultati [runs]    from the click on "&Rezultati" to the
//                                    results dialog's first paint
// The other modes are the programs `compare` starts.

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "report/Rezult.h"
#include "storage/data_file.h"
#include "ui/Glavni.h"
#include "ui/application.h"
#include "ui/platform.h"

using namespace vodaris;
using namespace vodaris::ui;

namespace {

// Once the window of `target` has been painted for the first time (the
// painting of all its widgets, then the flush to the screen, come before the
// queued step), writes the time since `spawned` (steady clock, ns) to
// standard output and quits a moment later, letting posted work finish.
class QuitOnFirstPaint final : public QObject {
public:
    explicit QuitOnFirstPaint(QWidget* target) : target_(target) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == target_) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                const long long spawned = std::atoll(qgetenv("VODARIS_BENCH_SPAWNED").constData());
                std::printf("%lld\n", std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - spawned);
                std::fflush(stdout);
                QTimer::singleShot(20, qApp, &QApplication::quit);
            });
        }
        return false;
    }

private:
    QWidget* target_;
};

// A window with the same number of widgets of each kind as the main window
// in `layout`, and of its size, without anything of the program: default
// fonts, no behaviour.
int bareWindow(const MainLayout& layout) {
    QWidget window;
    QWidget* group = nullptr;
    for (const ControlSpec& c : layout.controls) {
        QWidget* parent = *c.parent ? group : &window;
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::Group: w = group = new QGroupBox(QString::fromLatin1(c.caption), &window); break;
        case ControlKind::Label: w = new QLabel(QString::fromLatin1(c.caption), parent); break;
        case ControlKind::Edit: w = new QLineEdit(parent); break;
        case ControlKind::List: w = new QListWidget(parent); break;
        case ControlKind::Button: w = new QPushButton(QString::fromLatin1(c.caption), parent); break;
        }
        w->setGeometry(c.box.left, c.box.top, c.box.width, c.box.height);
    }
    window.resize(layout.normalClient);
    QuitOnFirstPaint quit(&window);
    window.showMaximized();
    return QApplication::exec();
}

int programWindow(const MainLayout& layout) {
    const std::string dir = programDirectory();
    DesktopPlatform platform;
    TGlavniForm window(layout, platform, dir);
    QuitOnFirstPaint quit(&window);
    showMainWindow(window);
    return QApplication::exec();
}

struct Run {
    double ms;
    long maxRssKb;
};

// Starts `self mode`, the time of the first painting measured from just
// before the fork.
Run runChild(const char* self, const char* mode) {
    int out[2];
    if (pipe(out) != 0) return {0, 0};
    const auto spawned = std::chrono::steady_clock::now().time_since_epoch();
    const std::string stamp =
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(spawned).count());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        setenv("VODARIS_BENCH_SPAWNED", stamp.c_str(), 1);
        execl(self, self, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char text[64] = {};
    const ssize_t n = read(out[0], text, sizeof text - 1);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", mode);
    return {static_cast<double>(std::atoll(text)) / 1e6, usage.ru_maxrss};
}

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int compare(const char* self, int runs) {
    const char* modes[] = {"bare", "standard", "bare-large", "large"};
    std::vector<double> ms[4];
    std::vector<long> rss[4];
    runChild(self, "bare");  // warm the caches once
    for (int i = 0; i < runs; ++i) {
        for (int m = 0; m < 4; ++m) {
            const Run r = runChild(self, modes[m]);
            ms[m].push_back(r.ms);
            rss[m].push_back(r.maxRssKb);
        }
    }
    std::printf("%-10s %10s %10s %12s\n", "window", "median ms", "min ms", "max RSS kB");
    for (int m = 0; m < 4; ++m) {
        std::printf("%-10s %10.1f %10.1f %12ld\n", modes[m], median(ms[m]), *std::min_element(ms[m].begin(), ms[m].end()),
                    median(rss[m]));
    }
    for (int m : {1, 3}) {
        std::printf("%s against %s: time %+.1f %%, memory %+.1f %%\n", modes[m], modes[m - 1],
                    100.0 * (median(ms[m]) / median(ms[m - 1]) - 1.0),
                    100.0 * (static_cast<double>(median(rss[m])) / static_cast<double>(median(rss[m - 1])) - 1.0));
    }
    return 0;
}

// Clicks "&Rezultati" on the example watershed `runs` times; each time the
// dialog is closed as soon as it has been painted.
int rezultati(int runs, const char* exampleFile) {
    QTemporaryDir dir;
    DesktopPlatform platform;
    TGlavniForm window(standardLayout(), platform, dir.path().toStdString() + "/");
    window.show();
    window.activateWindow();
    window.setRecord(loadDataFile(exampleFile, WatershedForm{}));
    auto* button = window.component<QPushButton>("Button1");

    std::vector<double> ms;
    QElapsedTimer clock;
    struct DialogPainted final : public QObject {
        std::vector<double>* ms;
        QElapsedTimer* clock;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* dialog = qobject_cast<TRezultatiDlg*>(watched);
            if (dialog && event->type() == QEvent::Paint && dialog->property("timed").isNull()) {
                dialog->setProperty("timed", true);
                ms->push_back(static_cast<double>(clock->nsecsElapsed()) / 1e6);
                QTimer::singleShot(0, dialog, &QDialog::accept);
            }
            return false;
        }
    } painted;
    painted.ms = &ms;
    painted.clock = &clock;
    qApp->installEventFilter(&painted);

    QTimer::singleShot(200, [&] {
        for (int i = 0; i < runs; ++i) {
            clock.start();
            button->click();
        }
        QApplication::quit();
    });
    QApplication::exec();
    if (ms.empty()) return 1;
    std::printf("Rezultati to dialog painted: median %.2f ms, max %.2f ms over %zu runs\n", median(ms),
                *std::max_element(ms.begin(), ms.end()), ms.size());
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    if (mode == "compare") return compare(argv[0], runs);
    QApplication app(argc, argv);
    if (mode == "bare") return bareWindow(standardLayout());
    if (mode == "bare-large") return bareWindow(largeLayout());
    if (mode == "standard") return programWindow(standardLayout());
    if (mode == "large") return programWindow(largeLayout());
    if (mode == "rezultati") return rezultati(runs, VODARIS_SOURCE_DIR "/examples/primjer.vdr");
    std::fprintf(stderr, "usage: window_bench compare|rezultati [runs]\n");
    return 2;
}
