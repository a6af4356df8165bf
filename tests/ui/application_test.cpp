// Start-up: the program directory and the icon.

#include <QDir>

#include <filesystem>

#include "ui/application.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

TEST(Application, ProgramDirectoryIsTheExecutablesFolderWhateverTheWorkingDirectory) {
    ensureQApplication();
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    // A program directory worked out from the working directory would now point into the temporary
    // folder and fail the comparison below.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const std::string dir = programDirectory();
    // Restored before the comparison, so that later tests start from the usual directory even when
    // this one fails.
    QDir::setCurrent(before);
    // Linux's link to the running binary, resolved. parent_path() drops the final separator, so
    // the slash that programDirectory() ends with is added back.
    const std::string expected = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(dir, expected);
}

TEST(Application, TheWindowIconIsBuiltInAtTheSizesWindowSystemsDraw) {
    ensureQApplication();
    const QIcon icon = applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {VODARIS_WINDOW_ICON_SIZES}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
    EXPECT_EQ(sizes.size(), std::size({VODARIS_WINDOW_ICON_SIZES}));
}

}  // namespace
}  // namespace vodaris::ui::test
