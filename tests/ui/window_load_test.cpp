// The window under load: a thousand random watersheds saved and loaded back
// through "&Snimanje" and "&U~itavanje", and a thousand "&Rezultati" runs
// with the heap in use measured around them.

#include <QDir>
#include <QListWidget>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QTimer>

#include <malloc.h>

#include <cstddef>
#include <random>
#include <string>

#include "coef/coefficients.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "storage/data_file.h"
#include "ui/Rezult.h"
#include "ui/display_text.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnHeap = false;  // the sanitizer's allocator keeps the heap
#else
constexpr bool kOwnHeap = true;
#endif

// Bytes the program has taken from the heap and not given back.
std::size_t heapInUse() { return mallinfo2().uordblks; }

// Random watersheds as the window can hold them.
class RandomWatershed {
public:
    explicit RandomWatershed(unsigned seed) : random_(seed) {}

    WatershedForm next() {
        WatershedForm form;
        for (int field : kFieldNumbers) form.text(field) = text();
        for (CoefKind kind : kCoefKinds) {
            form.text(coefField(kind)) = chance(2) ? "" : coefficientText();
            for (int i = 0; i < categoryCount(kind); ++i) {
                form.sharesOf(kind)[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(between(-32768, 32767));
            }
        }
        form.liz = list();
        form.f = list();
        return form;
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int oneIn) { return between(1, oneIn) == 1; }

    // Any 8-bit text a field shows and gives back: no control characters,
    // up to the 255 characters a data file line keeps.
    std::string text() {
        std::string t(static_cast<std::size_t>(chance(4) ? 0 : between(0, chance(10) ? 255 : 20)), ' ');
        for (char& c : t) c = static_cast<char>(between(0x20, 0xFF));
        return t;
    }

    // A coefficient field's text, as "1.25".
    std::string coefficientText() {
        std::string t = "0.00";
        for (std::size_t i : {0u, 2u, 3u}) t[i] = static_cast<char>('0' + between(0, 9));
        return t;
    }

    // Entries as typing them gives: a number of up to 15 significant
    // digits, shown in the list format and held as a stored real.
    ContourList list() {
        ContourList l;
        const int count = chance(8) ? ContourList::kCapacity : between(0, 6);
        for (int i = 0; i < count; ++i) {
            std::string typed = std::to_string(between(0, 99999));
            if (!chance(3)) typed.append(".").append(std::to_string(between(0, 999999999)));
            const Ext value = convertNumber(typed);
            l.entries.push_back({formatNumber(value, NumberFormat::list()), Real48::store(value)});
        }
        return l;
    }

    std::mt19937 random_;
};

QStringList rows(const QListWidget* box) {
    QStringList r;
    for (int i = 0; i < box->count(); ++i) r << box->item(i)->text();
    return r;
}

QStringList shownRows(const ContourList& list) {
    QStringList r;
    for (const auto& entry : list.entries) r << displayText(entry.text);
    return r;
}

class WindowLoad : public ::testing::Test {
protected:
    WindowFixture w;
};

// Each watershed goes out through the save command and comes back through
// the load command over a different one: fields, list rows and values, and
// the shares of every coefficient that is present come back; the shares of
// an absent one stay as the window had them.
TEST_F(WindowLoad, ThousandSaveLoadRoundTrips) {
    RandomWatershed random(20251222);
    const QString file = w.dir.filePath(QStringLiteral("sliv.vdr"));
    for (int round = 0; round < 1000; ++round) {
        const WatershedForm saved = random.next();
        w.window->setRecord(saved);
        w.save(file);
        const WatershedForm other = random.next();
        w.window->setRecord(other);
        w.load(file);

        WatershedForm expected = saved;
        for (CoefKind kind : kCoefKinds) {
            if (saved.text(coefField(kind)).empty()) expected.sharesOf(kind) = other.sharesOf(kind);
        }
        // A name whose bytes happen to be UTF-8 of more than ASCII is read
        // as a script's name in UTF-8 would be.
        const std::string name = saved.text(field::Name);
        expected.text(field::Name) = heldFromUtf8(name, false).value_or(name);
        const WatershedForm loaded = w.window->record();
        ASSERT_EQ(loaded.texts, expected.texts) << "round " << round;
        ASSERT_EQ(loaded.liz, expected.liz) << "round " << round;
        ASSERT_EQ(loaded.f, expected.f) << "round " << round;
        ASSERT_EQ(loaded.shares, expected.shares) << "round " << round;
        ASSERT_EQ(rows(w.list(1)), shownRows(expected.liz)) << "round " << round;
        ASSERT_EQ(rows(w.list(2)), shownRows(expected.f)) << "round " << round;
        ASSERT_TRUE(w.platform.events.empty()) << "round " << round << ": " << w.platform.events.front();
    }
    EXPECT_EQ(QDir(w.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sliv.vdr")});
}

// A thousand "&Rezultati" runs of the worked example, each showing and
// closing the results dialog: the same report every time, and the heap in
// use stays where it was after the first hundred, less than 256 bytes a run.
TEST_F(WindowLoad, ThousandRezultatiRunsKeepTheHeap) {
    if (!kOwnHeap) GTEST_SKIP() << "the sanitizer's allocator keeps the heap; LeakSanitizer checks this build";
    // Qt's style keeps what it draws in the pixmap cache, up to the cache's
    // limit, keyed among others by palette, and every results dialog brings
    // palettes of its own: with that cache on, the heap grows up to the limit
    // whatever the program does. Without it, the heap holds what the program
    // and the rest of Qt keep.
    struct NoPixmapCache {
        const int limit = QPixmapCache::cacheLimit();
        NoPixmapCache() { QPixmapCache::setCacheLimit(0); }
        ~NoPixmapCache() { QPixmapCache::setCacheLimit(limit); }
    } noPixmapCache;
    w.window->setRecord(loadDataFile(VODARIS_SOURCE_DIR "/examples/primjer.vdr", WatershedForm{}));
    int shownCount = 0;
    QString firstShown;
    bool sameEachTime = true;
    // Closes each results dialog with "&Povratak" once it is up.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TRezultatiDlg*>(QApplication::activeModalWidget());
        if (!dialog || QApplication::activeWindow() != dialog) return;
        const QString text = dialog->memo1()->toPlainText();
        if (shownCount++ == 0) firstShown = text;
        sameEachTime = sameEachTime && text == firstShown;
        QTest::mouseClick(dialog->button1(), Qt::LeftButton);
    });
    closer.start();

    std::size_t heapAfterWarmUp = 0;
    for (int run = 0; run < 1100; ++run) {
        if (run == 100) heapAfterWarmUp = heapInUse();
        QTest::mouseClick(w.button(1), Qt::LeftButton);
        // What the program's event loop does once the command has returned.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(shownCount, run + 1) << "the results dialog of run " << run << " did not open and close";
    }
    closer.stop();
    const std::size_t growth = heapInUse() > heapAfterWarmUp ? heapInUse() - heapAfterWarmUp : 0;
    // A dialog, a report text or a file buffer kept per run would be
    // kilobytes a run; Qt's caches settle within a few dozen kilobytes.
    EXPECT_LT(growth, 256u * 1024) << growth << " bytes more in use after 1000 runs";
    EXPECT_TRUE(sameEachTime);
    EXPECT_TRUE(firstShown.startsWith(QStringLiteral("Naziv sliva: Primjer sliva")));
    EXPECT_TRUE(w.platform.events.empty());
}

}  // namespace
}  // namespace vodaris::ui::test
