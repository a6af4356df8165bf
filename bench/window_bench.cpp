// Speed of the main window, against a bare Qt Widgets program with as many
// plain widgets of the same kinds:
//   window_bench compare [runs]      time from the fork to the window mapped
//                                    and first painted, and resident memory
//                                    one second after the mapping, of both
//                                    layouts against the bare window
//   window_bench rezultati [runs]    from the click on "&Rezultati" to the
//                                    results dialog's first paint
//   window_bench koeficijenti [runs] from the click on "&Unos" to the
//                                    coefficient dialog's first paint
//   window_bench ucitavanje [runs]   "&U~itavanje" of a 116-line data file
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
#include <QWindow>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "storage/data_file.h"
#include "ui/Glavni.h"
#include "ui/Rezult.h"
#include "ui/UnosKoef.h"
#include "ui/application.h"
#include "ui/platform.h"

using namespace vodaris;
using namespace vodaris::ui;

namespace {

// Writes to standard output, as "mapped painted rss": the times (steady
// clock, ns since `spawned`) at which the window of `target` was first mapped
// (exposed on the screen) and first painted, and its resident memory in kB
// one second after the mapping; then quits.
class ReportStartUp final : public QObject {
public:
    explicit ReportStartUp(QWidget* target) : target_(target) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && mapped_ == 0 &&
            watched == static_cast<QObject*>(target_->windowHandle()) && target_->windowHandle()->isExposed()) {
            mapped_ = sinceSpawned();
            QTimer::singleShot(1000, qApp, [this] {
                std::printf("%lld %lld %ld\n", mapped_, painted_, residentKb());
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        if (event->type() == QEvent::Paint && painted_ == 0 && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == target_) {
            // After the painting of all widgets and the flush to the screen.
            QTimer::singleShot(0, qApp, [this] { painted_ = sinceSpawned(); });
            painted_ = -1;
        }
        return false;
    }

private:
    static long long sinceSpawned() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const long long spawned = std::atoll(qgetenv("VODARIS_BENCH_SPAWNED").constData());
        return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - spawned;
    }
    static long residentKb() {
        std::FILE* status = std::fopen("/proc/self/status", "r");
        if (!status) return 0;
        char line[256];
        long kb = 0;
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
        }
        std::fclose(status);
        return kb;
    }

    QWidget* target_;
    long long mapped_ = 0, painted_ = 0;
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
    ReportStartUp report(&window);
    window.showMaximized();
    return QApplication::exec();
}

int programWindow(const MainLayout& layout) {
    const std::string dir = programDirectory();
    DesktopPlatform platform;
    TGlavniForm window(layout, platform, dir);
    ReportStartUp report(&window);
    showMainWindow(window);
    return QApplication::exec();
}

struct Run {
    double mappedMs, paintedMs;
    long rssKb;
};

// Starts `self mode`, the times measured from just before the fork.
Run runChild(const char* self, const char* mode) {
    int out[2];
    if (pipe(out) != 0) return {0, 0, 0};
    const auto spawned = std::chrono::steady_clock::now().time_since_epoch();
    const std::string stamp = std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(spawned).count());
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        setenv("VODARIS_BENCH_SPAWNED", stamp.c_str(), 1);
        execl(self, self, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char text[128] = {};
    const ssize_t n = read(out[0], text, sizeof text - 1);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", mode);
    long long mapped = 0, painted = 0;
    long rss = 0;
    if (std::sscanf(text, "%lld %lld %ld", &mapped, &painted, &rss) != 3) std::fprintf(stderr, "%s: no report\n", mode);
    return {static_cast<double>(mapped) / 1e6, static_cast<double>(painted) / 1e6, rss};
}

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int compare(const char* self, int runs) {
    const char* modes[] = {"bare", "standard", "bare-large", "large"};
    std::vector<double> mapped[4], painted[4];
    std::vector<long> rss[4];
    runChild(self, "bare");  // warm the caches once
    // Side by side: each round runs every program once.
    for (int i = 0; i < runs; ++i) {
        for (int m = 0; m < 4; ++m) {
            const Run r = runChild(self, modes[m]);
            mapped[m].push_back(r.mappedMs);
            painted[m].push_back(r.paintedMs);
            rss[m].push_back(r.rssKb);
        }
    }
    std::printf("%-10s %10s %10s %14s\n", "window", "mapped ms", "painted ms", "RSS kB at 1 s");
    for (int m = 0; m < 4; ++m) {
        std::printf("%-10s %10.1f %10.1f %14ld\n", modes[m], median(mapped[m]), median(painted[m]), median(rss[m]));
    }
    for (int m : {1, 3}) {
        std::printf("%s against %s: mapped %.3fx, painted %.3fx, memory %.3fx\n", modes[m], modes[m - 1],
                    median(mapped[m]) / median(mapped[m - 1]), median(painted[m]) / median(painted[m - 1]),
                    static_cast<double>(median(rss[m])) / static_cast<double>(median(rss[m - 1])));
    }
    return 0;
}

// Notes the time of the first paint of a dialog of type `type` and closes it.
struct DialogPainted final : public QObject {
    const QMetaObject* type = nullptr;
    std::vector<double>* ms = nullptr;
    QElapsedTimer* clock = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->metaObject()->inherits(type)) return false;
        auto* dialog = static_cast<QDialog*>(watched);
        if (dialog->property("timed").isNull()) {
            dialog->setProperty("timed", true);
            ms->push_back(static_cast<double>(clock->nsecsElapsed()) / 1e6);
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
        return false;
    }
};

// Clicks `buttonName` of the window `runs` times and measures from each
// click to the first paint of the dialog of type `dialogType` it opens; the
// dialog is closed as soon as it has been painted.
int clickToDialog(const QMetaObject& dialogType, const char* what, const char* buttonName, int runs,
                  const char* exampleFile) {
    QTemporaryDir dir;
    DesktopPlatform platform;
    TGlavniForm window(standardLayout(), platform, dir.path().toStdString() + "/");
    window.show();
    window.activateWindow();
    window.setRecord(loadDataFile(exampleFile, WatershedForm{}));
    auto* button = window.component<QPushButton>(buttonName);

    std::vector<double> ms;
    QElapsedTimer clock;
    DialogPainted painted;
    painted.type = &dialogType;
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
    std::printf("%s to dialog painted: median %.2f ms, max %.2f ms over %zu runs\n", what, median(ms),
                *std::max_element(ms.begin(), ms.end()), ms.size());
    return 0;
}

// A platform whose open dialog always answers with the next of two files.
class TwoFiles final : public Platform {
public:
    TwoFiles(QString a, QString b) : files_{std::move(a), std::move(b)} {}
    void beep() override {}
    void message(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    std::optional<QString> saveFileName(QWidget*, const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> openFileName(QWidget*, const FileDialogRequest&) override { return files_[next_++ % 2]; }

private:
    QString files_[2];
    unsigned next_ = 0;
};

// The largest data file: both lists full and all three coefficients, 116
// lines; `shift` makes two such files differ in every value.
WatershedForm largestRecord(int shift) {
    WatershedForm form = loadDataFile(VODARIS_SOURCE_DIR "/examples/primjer.vdr", WatershedForm{});
    form.liz.entries.clear();
    form.f.entries.clear();
    for (int i = 1; i <= ContourList::kCapacity; ++i) {
        const std::string text = std::to_string(i + shift) + ".125";
        form.liz.entries.push_back({text, convertAndStore(text)});
        form.f.entries.push_back({text, convertAndStore(text)});
    }
    return form;
}

// "&U~itavanje" of a 116-line file, alternating between two such files: the
// whole command from the click to the window showing the file's record.
int ucitavanje(int runs) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.vdr"), b = dir.filePath("b.vdr");
    saveDataFile(a.toStdString(), largestRecord(0));
    saveDataFile(b.toStdString(), largestRecord(100));
    TwoFiles platform(a, b);
    TGlavniForm window(standardLayout(), platform, dir.path().toStdString() + "/");
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    auto* button = window.component<QPushButton>("Button7");

    std::vector<double> ms;
    QElapsedTimer clock;
    std::vector<double> painted;
    for (int i = 0; i < runs; ++i) {
        clock.start();
        button->click();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();  // the window repaints what changed
        painted.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    if (window.record().liz.count() != ContourList::kCapacity) return 1;
    std::printf("Ucitavanje and repaint: median %.3f ms, max %.3f ms\n", median(painted),
                *std::max_element(painted.begin(), painted.end()));
    const std::string bytes = dataFileBytes(largestRecord(0));
    std::printf("Ucitavanje of a %zu-line file: median %.3f ms, max %.3f ms over %zu runs\n",
                static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')), median(ms),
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
    const char* example = VODARIS_SOURCE_DIR "/examples/primjer.vdr";
    if (mode == "rezultati")
        return clickToDialog(TRezultatiDlg::staticMetaObject, "Rezultati", "Button1", runs, example);
    if (mode == "koeficijenti")
        return clickToDialog(TUnosKoeficijenataDlg::staticMetaObject, "Unos (Y)", "Button8", runs, example);
    if (mode == "ucitavanje") return ucitavanje(runs);
    std::fprintf(stderr, "usage: window_bench compare|rezultati|koeficijenti|ucitavanje [runs]\n");
    return 2;
}
