// A data file that vodaris-maps measured on a terrain, loaded into the
// window: its "&Rezultati" writes the report that vodaris-report writes for
// the same file.

#include <QPlainTextEdit>

#include <cmath>
#include <string>

#include "model/number_text.h"
#include "support/run_program.h"
#include "support/scratch.h"
#include "ui/Rezult.h"
#include "ui/window_fixture.h"

namespace vodaris::ui::test {
namespace {

// The tilted plane with a valley as an ASCII grid with its CRS (UTM 34N,
// in metres) beside it: text GDAL reads, written without GDAL.
void writeValley(const std::string& dem) {
    // Column 20 is the valley's axis. Rows are written from north to south, as the format wants,
    // so row 0 is the upper end. The cell size here must equal the one in the header below.
    const int cols = 61, rows = 121, valley = 20;
    const double cell = 10;
    std::string grid = "ncols " + std::to_string(cols) + "\nnrows " + std::to_string(rows) +
                       "\nxllcorner 500000\nyllcorner 4800000\ncellsize 10\nNODATA_value -9999\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Adds a fall of 2 % towards the south to side slopes of 15 % towards the axis. On the
            // axis the height is 0.02 * 120 * 10 = 24 m in row 0 and 0 m in row 120; the highest
            // cell, row 0 and column 60, is at 24 + 0.15 * 40 * 10 = 84 m.
            const double z = 0.02 * (rows - 1 - r) * cell + 0.15 * std::abs(c - valley) * cell;
            // A blank goes before each value but the first, so a row neither starts nor ends with
            // one.
            if (c) grid += ' ';
            grid += formatNumber(z, NumberFormat::fixed(3));
        }
        grid += "\n";
    }
    vodaris::test::writeFile(dem, grid);
    // GDAL looks for the CRS in a .prj file with the grid's base name. Cutting four characters
    // turns dem.asc into dem.prj, so the path must end in a dot and three letters.
    vodaris::test::writeFile(
        dem.substr(0, dem.size() - 4) + ".prj",
        "PROJCS[\"WGS 84 / UTM zone 34N\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
        "298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],"
        "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",21],"
        "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\",0],"
        "UNIT[\"metre\",1]]\n");
}

// Two routes from one data file must meet in the same bytes: the report tool's standard output and
// the file that the window's command writes. The data file is itself made by the measuring
// program, so the test also shows that the window accepts what that program writes.
TEST(MapsDataFile, RezultatiInTheWindowGivesTheReportOfTheTool) {
    vodaris::test::TempDir dir;
    writeValley(dir.file("dem.asc"));
    // The outlet lies in the middle of the valley's lowest cell: 205 m east of the corner is
    // column 20, and 5 m north of it is the last row. The values given with --set include two
    // groups of shares that each add up to 1, 0.2 + 0.3 + 0.5 and 0.6 + 0.3 + 0.1, as the
    // command's sum checks require.
    const vodaris::test::Outcome measured = vodaris::test::runProgram(VODARIS_MAPS_PROGRAM, {"measure",
                                                                                             "--dem",
                                                                                             dir.file("dem.asc"),
                                                                                             "--outlet",
                                                                                             "500205,4800005",
                                                                                             "-o",
                                                                                             dir.file("sliv.vdr"),
                                                                                             "--name",
                                                                                             "Dolina",
                                                                                             "--set",
                                                                                             "fp=0.2",
                                                                                             "--set",
                                                                                             "fpp=0.3",
                                                                                             "--set",
                                                                                             "fo=0.5",
                                                                                             "--set",
                                                                                             "fs=0.6",
                                                                                             "--set",
                                                                                             "ft=0.3",
                                                                                             "--set",
                                                                                             "fg=0.1",
                                                                                             "--hb",
                                                                                             "80",
                                                                                             "--to",
                                                                                             "11",
                                                                                             "--hgod",
                                                                                             "900",
                                                                                             "--set",
                                                                                             "Y=1.10",
                                                                                             "--set",
                                                                                             "Xa=0.45",
                                                                                             "--set",
                                                                                             "Fi=0.30"});
    // Both programs must succeed before the window is tried; on failure their error output is
    // shown with the status.
    ASSERT_EQ(measured.status, 0) << measured.err;
    const vodaris::test::Outcome tool = vodaris::test::runProgram(VODARIS_REPORT_PROGRAM, {dir.file("sliv.vdr")});
    ASSERT_EQ(tool.status, 0) << tool.err;

    WindowFixture w;
    w.load(QString::fromStdString(dir.file("sliv.vdr")));
    // Loading must raise neither sound nor message, so that events seen after the click belong to
    // the command.
    ASSERT_TRUE(w.platform.events.empty());
    // Stays false if no dialog opens, so the check after the click also catches a command that
    // stopped early.
    bool shown = false;
    // Registered ahead of the click, which returns only after the modal dialog has closed. The
    // name looked for is the one given to the measuring program, so it has come through the data
    // file and the window into the report.
    whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<TRezultatiDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->memo1()->toPlainText().contains(QStringLiteral("Dolina"));
        QTest::mouseClick(dialog->button1(), Qt::LeftButton);
    });
    QTest::mouseClick(w.button(1), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(w.platform.events.empty());
    // Compared byte for byte, so a difference in line ends, encoding or rounding fails too.
    EXPECT_EQ(fileBytes(w.reportPath()), tool.out);
}

}  // namespace
}  // namespace vodaris::ui::test
