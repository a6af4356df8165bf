/*
 * Builds the whole page as one string. studyPage writes the head with its styles, then the front,
 * the overview, the study's assumptions, a section for each computed watershed and the provenance;
 * each part appends to the same Page, whose counters number tables and figures in the order they
 * are written. A watershed counts as computed if its status is Report and it carries a
 * computation, and the links, the bars and the sections have to agree on that test. Links meet
 * their sections through the file's index in the input. hypsometry, pageTime and utcText do their
 * work without a Page.
 */
#include "page/study_page.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "calc/erosion_category.h"
#include "coef/coefficients.h"
#include "model/fields.h"
#include "model/number_text.h"
#include "model/units.h"
#include "model/yuscii.h"
#include "page/charts.h"
#include "page/html_text.h"
#include "report/report_writer.h"
#include "report/study_tables.h"
#include "study/evaluation.h"

namespace vodaris {

namespace {

// Screen and A4 print: the overview in landscape for its wide table, each
// watershed from a new page; colours kept in print, beside the numerals that
// carry the same facts. Numbers are right-aligned with the digits of one
// width, and a cell with fewer decimals than its column gets the missing ones
// as invisible text (a1 to a4: digits; b1 to b4: the point and digits), so
// that a column lines up on the decimal point.
constexpr std::string_view kStyle =
    "body{font:9pt/1.3 'Liberation Sans',Arial,sans-serif;color:#111;margin:16px auto;max-width:1120px;"
    "padding:0 12px}"
    "h1{font-size:16pt;margin:0 0 4px}h2{font-size:12.5pt;border-bottom:1px solid #888;margin:14px 0 6px;"
    "break-after:avoid}"
    "table{border-collapse:collapse;margin:2px 0 8px;break-inside:avoid}caption,figcaption{text-align:left;"
    "font-weight:bold;padding:2px 0;caption-side:top}th,td{border:1px solid #bbb;padding:0 4px;text-align:left;"
    "vertical-align:top}td{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}"
    "td.t,table.q "
    "td+td{text-align:left;white-space:normal}td.list{max-width:17em;font-size:7pt}.shares{max-width:15em}section.shed "
    ".shares table{font-size:7.5pt}"
    ".shares tbody th{font-weight:normal;text-align:left}.shares th.k{font-weight:bold;padding-top:3px}section.shed "
    "table{font-size:8.5pt;line-height:1.2}.path{overflow-wrap:anywhere}th.path{max-width:8em}"
    "table.wide{font-size:7pt;break-inside:auto}table.wide td,table.wide th{padding:0 "
    "2px}thead{display:table-header-group}"
    ".a1::after{content:'0'}.a2::after{content:'00'}.a3::after{content:'000'}.a4::after{content:'0000'}"
    ".b1::after{content:'.0'}.b2::after{content:'.00'}.b3::after{content:'.000'}.b4::after{content:'.0000'}"
    "td::after{visibility:hidden}"
    ".cols{display:flex;flex-wrap:wrap;gap:2px 12px;align-items:flex-start}.scroll{overflow-x:auto}"
    "figure{margin:4px 0 8px;break-inside:avoid}.cols>figure{flex:none}figure p{margin:2px 0}"
    "svg{display:block;margin:2px 0 6px;max-width:100%;height:auto;break-inside:avoid}"
    "svg text{font:11px 'Liberation Sans',Arial,sans-serif;fill:#111}.m{text-anchor:middle}.e{text-anchor:end}"
    "svg .n{font-style:italic}"
    "svg line{stroke:#111}.grid{stroke:#ddd;stroke-width:.5}.lead{fill:none;stroke:#999;stroke-dasharray:2 2}"
    ".c{stroke:#333;stroke-width:.5}.mark{stroke:#000;stroke-width:2;fill:#000}.thin{stroke-width:1}"
    ".curve{fill:none;stroke:#08519c;stroke-width:2;marker:url(#pt)}marker circle{fill:#111}"
    "svg.defs{position:absolute}.mean{fill:#fff;stroke:#000;stroke-width:1.5}"
    "td.bar{width:28px;padding:2px}td.bar i{display:block;box-sizing:border-box;height:8px;background:#555;border:1px "
    "solid #333}"
    ".refused{color:#8a5a00}.error{color:#b2182b}.note{color:#444}.warn{color:#8a5a00;font-weight:bold}"
    "ul.legend{list-style:none;padding:0;margin:4px 0;display:flex;flex-wrap:wrap;gap:2px 24px}"
    "ul.legend i{display:inline-block;width:12px;height:12px;border:1px solid #333;margin-right:5px;"
    "vertical-align:-2px}"
    "ol.toc{columns:16em;font-size:8.5pt}ol.toc li{break-inside:avoid}a{color:#0b4f8a}"
    "section.shed{break-before:page;content-visibility:auto;contain-intrinsic-size:auto 1400px}"
    "section.overview{page:wide;break-before:page}section.front{break-after:page}"
    "@page{size:A4;margin:15mm 12mm;@bottom-right{content:'Stranica ' counter(page) ' od ' counter(pages);"
    "font:8pt 'Liberation Sans',Arial,sans-serif;color:#333}@bottom-left{content:'Vodaris';"
    "font:8pt 'Liberation Sans',Arial,sans-serif;color:#333}}"
    "@page wide{size:A4 landscape;margin:13mm 12mm}"
    "@media print{body{margin:0;max-width:none;padding:0}*{-webkit-print-color-adjust:exact;"
    "print-color-adjust:exact}a{color:inherit;text-decoration:none}.scroll{overflow:visible}}"
    "@media screen and (max-width:720px){body{padding:0 4px}figure{overflow-x:auto}svg{max-width:none}}";

// Up to this many computed watersheds, the overview draws a bar for each;
// beyond, the distribution of each category.
constexpr std::size_t kBarsPerWatershed = 100;
// The rows of one part of a chart of the overview, a landscape page's worth.
constexpr std::size_t kOverviewRowsPerPart = 34;

const std::string kDash = "\xE2\x80\x93";

std::string number(Ext value, int decimals) { return printedValue(value, decimals); }

std::string count(std::size_t n) { return integerText(static_cast<long>(n)); }

// The decimals the report prints an output with.
int resultDecimals(std::string_view symbol) {
    // The decimals are read off the lines of default results, so that they are not kept a second
    // time here. A symbol the report does not have gets 2.
    for (const ResultLine& line : resultLines(WatershedResults{})) {
        if (line.symbol == symbol) return line.decimals;
    }
    return 2;
}

// The first line with the symbol decides; 0 if there is none. The caller passes the lines in, so
// several lookups can share one list.
int inputDecimals(const std::vector<InputLine>& lines, std::string_view symbol) {
    for (const InputLine& line : lines) {
        if (line.symbol == symbol) return line.decimals;
    }
    return 0;
}

// The class that pads a number of `decimals` to a column of `columnDecimals`
// (a1 to a4, b1 to b4), empty for none.
std::string padClass(int decimals, int columnDecimals) {
    // A number without decimals lacks the point too, hence the two letters: 0 decimals in a column
    // of 3 give b3 (".000"), 1 decimal gives a2 ("00"). The cap at 4 matches the style sheet,
    // which has no class beyond a4 and b4.
    const int pad = std::min(columnDecimals - decimals, 4);
    if (pad <= 0) return {};
    return (decimals == 0 ? "b" : "a") + integerText(pad);
}

// A number's cell, lined up on the decimal point with a column of up to
// `columnDecimals` decimals.
std::string numberCell(const std::string& text, int columnDecimals) {
    // An empty cell has nothing to line up, and in a number with an exponent the characters after
    // the point are not just decimals, so both go without padding.
    if (text.empty() || text.find_first_of("eE") != std::string::npos) return "<td>" + text;
    const std::size_t point = text.find('.');
    // The decimals are counted in the printed text: "12.5" has its point at 2 and a size of 4, so
    // 4 - 2 - 1 = 1 decimal, and in a column of 3 it gets a2.
    const std::string pad =
        padClass(point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1), columnDecimals);
    return pad.empty() ? "<td>" + text : "<td class=\"" + pad + "\">" + text;
}

bool hasValue(const InputLine& line) { return line.value.has_value(); }  // not a list's head
bool hasValue(const ResultLine&) { return true; }

// Every watershed's inputs and results have the same rows with the same
// decimals: their padding is in the style sheet, by row, not in each cell.
template <class Lines>
std::string rowPadding(std::string_view table, const Lines& lines) {
    // The widest line sets the column. Lines that get no rule of their own below, such as a list's
    // entries, count here as well.
    int columnDecimals = 0;
    for (const auto& line : lines) columnDecimals = std::max(columnDecimals, line.decimals);
    std::string style;
    int row = 0;
    for (const auto& line : lines) {
        // The count has to follow the rows inputTable writes, where a list's head and its entries
        // make one row. If the two ever differ, the rules below pad the wrong rows.
        if (!line.symbol.empty()) ++row;  // a list's entries share its row
        if (line.symbol.empty() || !hasValue(line)) continue;
        const std::string pad = padClass(line.decimals, columnDecimals);
        if (pad.empty()) continue;
        // padClass gives a letter and one digit from 1 to 4, so the second character alone is the
        // number of zeros.
        const int n = pad[1] - '0';
        // For table "i", row 3 and class a2 this gives "table.i
        // tr:nth-child(3)>td:first-of-type::after{content:'00'}". The row's name is a th, so the
        // first td is the value. The header row is a first child as well, but it has no td and
        // stays untouched.
        style += "table." + std::string(table) + " tr:nth-child(" + integerText(row) +
                 ")>td:first-of-type::after{content:'" + (pad[0] == 'b' ? "." : "") +
                 std::string(static_cast<std::size_t>(n), '0') + "'}";
    }
    return style;
}

// The names "i" and "r" are the classes that inputTable and resultTable give their tables; a
// change on one side needs the same change on the other.
std::string alignmentStyle() {
    // A watershed of one contour line: the lists' rows as every watershed has them.
    Computation one{};
    one.input.liz.resize(1);
    one.input.f.resize(1);
    return rowPadding("i", inputLines(one.input, one.results)) + rowPadding("r", resultLines(one.results));
}

std::string_view statusWord(SummaryStatus status) {
    switch (status) {
    case SummaryStatus::Report: return "izra\xC4\x8Dunat";
    case SummaryStatus::Refused: return "odbijen";
    case SummaryStatus::Error: break;
    }
    return "gre\xC5\xA1ka";
}

// The name a watershed goes by in charts and headings, UTF-8 with its
// control characters shown escaped: its own, else its file's.
std::string shownName(const PageFile& file) {
    // The name is 8-bit text and the path is given as UTF-8, so each has its own conversion. The
    // result is not escaped for HTML: the charts take it as it is, the other callers pass it
    // through escapedHtml.
    return shownText(file.name.empty() ? wellFormedUtf8(file.path) : shownUtf8(file.name));
}

// The index is the position among all input files, not among the computed ones. Index 0 gives
// "s1", and a refused file leaves a gap in the numbers.
std::string anchorOf(std::size_t index) { return "s" + count(index + 1); }

// "a/b/c.dat" gives "c.dat", a path without a slash stays whole, and one that ends in a slash
// gives an empty name.
std::string fileName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The paths of the overview: the fewest last components that tell each file
// from the others, with the middle of a long one left out. The whole path
// stands in the section and in the provenance.
std::vector<std::string> shortPaths(const std::vector<PageFile>& files) {
    constexpr std::size_t kLongest = 48;
    // Steps back over one slash per component: "a/b/c.dat" with 2 finds the slashes at 3 and 1 and
    // returns "b/c.dat". If the slashes run out first, the whole path comes back, which is what
    // ends the search further down.
    const auto suffix = [](std::string_view path, std::size_t components) {
        std::size_t at = path.size();
        for (std::size_t k = 0; k < components; ++k) {
            // With a leading slash `at` can reach 0, where at - 1 would wrap round and search the
            // whole path again.
            const std::size_t slash = at == 0 ? std::string_view::npos : path.find_last_of('/', at - 1);
            if (slash == std::string_view::npos) return std::string(path);
            at = slash;
        }
        return std::string(path.substr(at + 1));
    };
    std::vector<std::string> out;
    out.reserve(files.size());
    // Only a name given twice needs more than its last component; a set of
    // the names keeps this linear for a large batch.
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const PageFile& f : files) names.push_back(fileName(f.path));
    // A sorted copy, because `names` has to keep the order of the files: names[i] belongs to
    // files[i].
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The length of the range is the number of files with this last component, the file itself
        // included.
        const auto [lo, hi] = std::equal_range(sorted.begin(), sorted.end(), names[i]);
        std::string shown = names[i];
        if (hi - lo > 1) {
            // Adds one component at a time. For "x/a/s.dat" and "y/a/s.dat" both show "a/s.dat" at
            // k = 2, and k = 3 tells them apart. A path given twice never becomes unique; the loop
            // then ends when the whole path is shown.
            for (std::size_t k = 2;; ++k) {
                shown = suffix(files[i].path, k);
                bool unique = true;
                for (std::size_t j = 0; j < files.size() && unique; ++j) {
                    // The order of the tests matters for speed: the suffix of another file is
                    // built only if its last component is the same. A file with a different last
                    // component cannot show the same text.
                    unique = j == i || names[j] != names[i] || suffix(files[j].path, k) != shown;
                }
                if (unique || shown == files[i].path) break;
            }
        }
        std::string text = shownText(shown);
        std::size_t characters = 0;
        // Counts the bytes that start a UTF-8 sequence; continuation bytes have the form 10xxxxxx
        // and are left out.
        for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // 16 characters, the ellipsis and 31 characters make 48, just kLongest. A text that gets
        // here has at least 49 characters, so the two ends cannot overlap.
        if (characters > kLongest) {
            // The first 16 and the last 31 characters, whole UTF-8 sequences.
            std::size_t head = 0, tail = text.size();
            for (std::size_t n = 0; n < 16; ++n) {
                do ++head;
                while (head < text.size() && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80);
            }
            for (std::size_t n = 0; n < 31; ++n) {
                do --tail;
                while (tail > 0 && (static_cast<unsigned char>(text[tail]) & 0xC0) == 0x80);
            }
            text = text.substr(0, head) + "\xE2\x80\xA6" + text.substr(tail);
        }
        // Escaped after the cut, so that the cut cannot fall inside a reference such as "&amp;"
        // and the references do not count towards the length.
        out.push_back(escapedHtml(text));
    }
    return out;
}

// The page as it is written, with the running numbers of its figures and
// tables.
class Page {
public:
    // Public because the section writers append to it directly. What goes in must be HTML already;
    // nothing is escaped on the way.
    std::string out;

    // A numbered table: its caption, the header row of `columns` (HTML).
    // One of more than four columns scrolls on a narrow screen.
    void table(std::string_view caption, const std::vector<std::string>& columns, std::string_view cls = {}) {
        // Kept for endTable, which closes the div by it. A table must therefore be ended before
        // the next one is begun.
        scrolls_ = columns.size() > 4;
        out += std::string(scrolls_ ? "<div class=\"scroll\">" : "") + "<table" +
               (cls.empty() ? std::string() : " class=\"" + std::string(cls) + "\"") + "><caption>Tablica " +
               integerText(++tables_) + ". " + std::string(caption) + "</caption><thead><tr>";
        // Cells and rows are written without end tags here and in the sections: HTML closes them
        // at the next cell, the next row or the end of the table.
        for (const std::string& c : columns) out += "<th scope=\"col\">" + c;
        out += "</thead><tbody>\n";
    }
    void endTable() { out += scrolls_ ? "</tbody></table></div>" : "</tbody></table>"; }

    // A numbered figure: its caption (HTML), the chart, then notes.
    void figure(std::string_view caption, std::string_view chart, std::string_view notes = {}) {
        // The chart and the notes are put in unchanged, so text from a file has to be escaped by
        // the caller.
        out += "<figure><figcaption>Slika " + integerText(++figures_) + ". " + std::string(caption) + "</figcaption>";
        out += chart;
        out += notes;
        out += "</figure>";
    }

private:
    // Raised before they are printed, so both series start at 1, each with its own count.
    long tables_ = 0, figures_ = 0;
    bool scrolls_ = false;
};

// Left unescaped because it goes to two places with different rules: through escapedHtml into the
// title and the heading, and through cssString into the page margin.
std::string title(const PageInput& in) {
    if (in.study) return "Vodaris: studija " + shownText(fileName(in.study->path));
    return "Vodaris: izvje\xC5\xA1taj o " + count(in.files.size()) + " datoteka";
}

void front(Page& p, const PageInput& in, std::size_t computed) {
    p.out += "<section class=\"front\" id=\"uvod\"><h1>" + escapedHtml(title(in)) +
             "</h1><p class=\"note\">Metoda potencijala erozije" +
             (in.study ? ", studija " + escapedPath(in.study->path) : std::string()) + ". Vodaris " +
             escapedHtml(in.version) + ", " + utcText(in.time) + ".</p>";
    p.out +=
        "<nav id=\"sadrzaj\"><h2>Sadr\xC5\xBE"
        "aj</h2><ol class=\"toc\"><li><a href=\"#pregled\">Pregled</a>";
    if (in.study) p.out += "<li><a href=\"#pretpostavke\">Pretpostavke studije</a>";
    p.out += "<li><a href=\"#porijeklo\">Porijeklo podataka</a></ol>";
    // Without a computed watershed there is no section to link to, and the list with its heading
    // is left out.
    if (computed > 0) {
        p.out += "<h2>Slivovi</h2><ol class=\"toc\">";
        // Runs over all files and skips the others inside the loop, so that `i` stays the index
        // from which the section's anchor is made.
        for (std::size_t i = 0; i < in.files.size(); ++i) {
            const PageFile& f = in.files[i];
            if (f.status != SummaryStatus::Report || !f.computation) continue;
            p.out += "<li><a href=\"#" + anchorOf(i) + "\">" + escapedHtml(shownName(f)) + "</a>";
        }
        p.out += "</ol>";
    }
    p.out += "</nav></section>";
}

void overview(Page& p, const PageInput& in) {
    std::size_t made = 0, refused = 0, failed = 0;
    // The conditional picks one of the three counters and the increment applies to it. Each file
    // is counted once, so the three add up to the number of files.
    for (const PageFile& f : in.files) {
        (f.status == SummaryStatus::Report ? made : f.status == SummaryStatus::Refused ? refused : failed)++;
    }
    p.out += "<section class=\"overview\" id=\"pregled\"><h2>Pregled</h2><p>" + count(in.files.size()) +
             " datoteka: " + count(made) + " izra\xC4\x8Dunato, " + count(refused) + " odbijeno, " + count(failed) +
             " s gre\xC5\xA1kom.</p>";
    std::vector<std::string> columns = {"datoteka", "naziv", "status", "poruka"};
    // Default results are enough for the header, which needs symbols and units only. The rows
    // below walk the same lines, and that keeps each value under its symbol.
    for (const ResultLine& line : resultLines(WatershedResults{})) {
        columns.push_back(escapedHtml(line.symbol) +
                          (line.unit.empty() ? "" : "<br>" + escapedHtml(shownUnit(line.unit))));
    }
    columns.insert(columns.end(), {"kat.", "erozija"});
    p.table("Sve datoteke s rezultatima u jedinicama izvje\xC5\xA1taja", columns, "wide");
    const std::vector<std::string> paths = shortPaths(in.files);
    for (std::size_t i = 0; i < in.files.size(); ++i) {
        const PageFile& f = in.files[i];
        // Built for summaryMessage alone, which gives the text for a file that has no results; the
        // cells of this table are written from `f` itself.
        const SummaryRow row{f.path, f.name, f.status, f.message, nullptr, f.output};
        const bool computed = f.status == SummaryStatus::Report && f.computation;
        // Only a computed watershed has a section, so only its path becomes a link. paths[i] is
        // escaped already by shortPaths.
        p.out += "<tr><th scope=\"row\" class=\"path\">" +
                 (computed ? "<a href=\"#" + anchorOf(i) + "\">" + paths[i] + "</a>" : paths[i]) +
                 "<td class=\"t name\">" + escapedHeld(f.name) + "<td class=\"t " + std::string(statusText(f.status)) +
                 "\">" + std::string(statusWord(f.status)) +
                 (computed ? "<td>" : "<td class=\"t msg\">" + escapedHtml(shownText(summaryMessage(row))));
        if (computed) {
            const WatershedResults& r = f.computation->results;
            for (const ResultLine& line : resultLines(r)) p.out += "<td>" + number(line.value, line.decimals);
            const ErosionCategory c = erosionCategory(r.Z);
            p.out += "<td>" + std::string(c.numeral) + "<td class=\"t\">" + std::string(c.word);
        } else {
            // One empty cell across the results, the category and its word: whatever follows the
            // four fixed columns. If a fixed column is added, the 4 has to change with it.
            p.out += "<td colspan=\"" + count(columns.size() - 4) + "\">";
        }
        p.out += "\n";
    }
    p.endTable();

    // Pointers into in.files, which is not changed while the page is made. Both charts use this
    // list.
    std::vector<const PageFile*> computed;
    for (const PageFile& f : in.files) {
        if (f.status == SummaryStatus::Report && f.computation) computed.push_back(&f);
    }
    if (computed.empty()) {
        p.out += "</section>";
        return;
    }
    p.out += categoryLegend();
    // What differs between the two charts. The pointer to member lets one loop read either
    // quantity from the same results.
    struct Quantity {
        std::string_view title, symbol, unit;
        Real48 WatershedResults::*member;
    };
    for (const Quantity& q :
         {Quantity{"Koeficijent erozije Z", "Z", "", &WatershedResults::Z},
          Quantity{"Specifi\xC4\x8Dni nanos Ggod/km2", "Ggod/km2", "m3/km2god", &WatershedResults::GgodPerKm2}}) {
        const std::string unit =
            q.unit.empty() ? std::string(q.symbol) : std::string(q.symbol) + ", " + shownUnit(q.unit);
        // Exactly 100 watersheds still get their bars; the 101st switches both charts to the
        // distribution.
        if (computed.size() > kBarsPerWatershed) {
            // Too many for a bar each: how each category's watersheds spread.
            std::array<std::vector<Ext>, 5> values;
            for (const PageFile* f : computed) {
                const WatershedResults& r = f->computation->results;
                // Grouped by the category of Z for either quantity, so that a watershed stands in
                // the same group in both charts.
                values[erosionCategoryIndex(r.Z)].push_back(r.*q.member);
            }
            const std::string title = std::string(q.title) + " po kategorijama erozije";
            p.figure(escapedHtml(title),
                     distributionChart(values,
                                       {title,
                                        "Po kategoriji: broj slivova, raspon od najmanje do najve\xC4\x87"
                                        "e vrijednosti, kvartili i medijan."},
                                       unit, resultDecimals(q.symbol)));
            continue;
        }
        std::vector<const PageFile*> sorted = computed;
        // Greatest first; the stable sort leaves watersheds with equal values in the order of the
        // files, so the same input gives the same page.
        std::stable_sort(sorted.begin(), sorted.end(), [&](const PageFile* a, const PageFile* b) {
            return a->computation->results.*q.member > b->computation->results.*q.member;
        });
        std::vector<Bar> bars;
        bars.reserve(sorted.size());
        for (const PageFile* f : sorted) {
            const WatershedResults& r = f->computation->results;
            const Ext v = r.*q.member;
            bars.push_back(
                {shownName(*f), v,
                 number(v, resultDecimals(q.symbol)) + " (" + std::string(erosionCategory(r.Z).numeral) + ")",
                 static_cast<int>(erosionCategoryIndex(r.Z))});
        }
        const std::string title = std::string(q.title) + " po slivu";
        p.figure(escapedHtml(title), barChart(bars,
                                              {title,
                                               "Po jedan stupac za svaki izra\xC4\x8Dunati sliv, od najve\xC4\x87"
                                               "e vrijednosti, u boji i s rimskim brojem kategorije erozije."},
                                              unit, kOverviewRowsPerPart));
    }
    p.out += "</section>";
}

// A change by an amount always shows its sign, "+5" or "-5", while a new value reads "= 5", so
// that the two cannot be confused. Shares are joined as "udjeli [20, 80]". The result is plain
// text that the caller escapes.
std::string changeText(const Change& c) {
    switch (c.kind) {
    case Change::Kind::Add: return (c.amount >= 0 ? "+" : "") + formatNumber(c.amount, NumberFormat::list());
    case Change::Kind::Percent: return (c.amount >= 0 ? "+" : "") + formatNumber(c.amount, NumberFormat::list()) + " %";
    case Change::Kind::Replace: return "= " + formatNumber(c.amount, NumberFormat::list());
    case Change::Kind::Shares: break;
    }
    std::string shares;
    for (int s : c.shares) shares += (shares.empty() ? "" : ", ") + integerText(s);
    return "udjeli [" + shares + "]";
}

// What `a`, `b` and `c` hold depends on the kind: the ends of a uniform law, the least, likeliest
// and greatest value of a triangular one, and in `a` the standard deviation of a normal one. A
// relative `a` is a fraction of the value, so 0.1 is printed as 10 %.
std::string lawText(const Distribution& d) {
    const auto v = [](Ext x) { return formatNumber(x, NumberFormat::list()); };
    const auto relative = [&](Ext x) { return v(x * 100.0L) + " % vrijednosti"; };
    switch (d.kind) {
    case Distribution::Kind::Uniform:
        return d.relative ? "jednolika, \xC2\xB1" + relative(d.a) : "jednolika od " + v(d.a) + " do " + v(d.b);
    case Distribution::Kind::Triangular:
        return "trokutasta: najmanje " + v(d.a) +
               ", naj\xC4\x8D"
               "e\xC5\xA1\xC4\x87"
               "e " +
               v(d.b) +
               ", najvi\xC5\xA1"
               "e " +
               v(d.c);
    case Distribution::Kind::Normal: break;
    }
    return "normalna, standardna devijacija " + (d.relative ? relative(d.a) : v(d.a));
}

// What the study assumes, the same for every watershed: each scenario's
// changes as the study file gives them, the step of the elasticities and the
// laws of the uncertain inputs.
void assumptions(Page& p, const PageStudy& s) {
    const Study& study = s.study;
    p.out += "<section class=\"shed\" id=\"pretpostavke\"><h2>Pretpostavke studije</h2><p>Studija " +
             escapedPath(s.path) + ": " + count(study.scenarios.size()) +
             " scenarija uz osnovni (baseline); elasti\xC4\x8Dnosti centralnim razlikama s korakom " +
             formatNumber(study.step * 100.0L, NumberFormat::list()) + " %.</p>";
    // A study may have uncertainty alone; the test avoids a table without rows, which would also
    // use up a number.
    if (!study.scenarios.empty()) {
        p.table("Promjene ulaza po scenariju (vrijednosti prije i poslije su uz svaki sliv)",
                {"scenarij", "ulaz", "promjena"});
        for (const Scenario& sc : study.scenarios) {
            // One row per change, each with the scenario's name repeated. A scenario without
            // changes therefore has no row here.
            for (const InputChange& c : sc.changes) {
                p.out += "<tr><th scope=\"row\">" + escapedHtml(shownText(sc.name)) + "<td class=\"t\">" +
                         escapedHtml(c.input->symbol) + "<td class=\"t\">" + escapedHtml(changeText(c.change)) + "\n";
            }
        }
        p.endTable();
    }
    if (study.uncertainty) {
        const Uncertainty& u = *study.uncertainty;
        p.out += "<p>Nesigurnost: " + integerText(static_cast<long>(u.samples)) + " uzoraka po slivu, sjeme " +
                 formatNumber(static_cast<Ext>(u.seed), NumberFormat::fixed(0)) +
                 "; Sobolovi indeksi Ggod po Saltelliju (S1) i Jansenu (ST). Uzorak koji provjera odbije broji "
                 "se kao odbijen.</p>";
        p.table("Zakoni razdiobe nesigurnih ulaza", {"ulaz", "zakon"});
        for (const UncertainInput& in : u.inputs) {
            p.out += "<tr><th scope=\"row\">" + escapedHtml(in.input->symbol) + "<td class=\"t\">" +
                     escapedHtml(lawText(in.distribution)) + "\n";
        }
        p.endTable();
    }
    p.out += "</section>";
}

void inputTable(Page& p, const Computation& c) {
    const std::vector<InputLine> lines = inputLines(c.input, c.results);
    // "q" is for the layout of the text cells, "i" ties the table to the padding rules from
    // rowPadding, which go by row number. Rows added, dropped or reordered here must be counted
    // the same way there.
    p.table("Ulazni podaci", {"veli\xC4\x8Dina", "vrijednost", "jedinica"}, "q i");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const InputLine& line = lines[i];
        if (!line.value) {
            // A contour list on one row, its entries as the report prints them.
            std::string entries, unit;
            // Takes in the lines that have a value but no symbol and stops on the last of them, so
            // that the outer loop goes on with the line after the list. For a head with three
            // entries `i` moves on by 3. A head without entries gives a row with an empty list and
            // no unit.
            for (; i + 1 < lines.size() && lines[i + 1].value && lines[i + 1].symbol.empty(); ++i) {
                entries += (entries.empty() ? "" : " ") + number(*lines[i + 1].value, lines[i + 1].decimals);
                unit = escapedHtml(shownUnit(lines[i + 1].unit));
            }
            p.out += "<tr><th>" + escapedHtml(line.symbol) + "<td class=\"t list\">" + entries + "<td>" + unit;
            continue;
        }
        p.out += "<tr><th>" + escapedHtml(line.symbol) + "<td>" + number(*line.value, line.decimals) + "<td>" +
                 escapedHtml(shownUnit(line.unit));
    }
    p.endTable();
}

void resultTable(Page& p, const Computation& c) {
    p.table("Izlazni podaci", {"veli\xC4\x8Dina", "vrijednost", "jedinica"}, "q r");
    for (const ResultLine& line : resultLines(c.results)) {
        p.out += "<tr><th>" + escapedHtml(line.symbol) + "<td>" + number(line.value, line.decimals) + "<td>" +
                 escapedHtml(shownUnit(line.unit));
    }
    const ErosionCategory category = erosionCategory(c.results.Z);
    // Stands after the lines of the results, so it does not shift the row numbers the padding
    // rules were made for.
    p.out += "<tr><th>kategorija<td>" + std::string(category.numeral) + "<td>" + std::string(category.word);
    p.endTable();
}

void hypsometricFigure(Page& p, const Computation& c) {
    const WatershedResults& r = c.results;
    // No value means that the curve cannot be formed. A sentence then takes the figure's place,
    // and no figure number is used.
    const auto h = hypsometry(c);
    if (!h) {
        p.out +=
            "<p class=\"note\">Hipsometrijska kriva: nema je, visine ili povr\xC5\xA1ine ne odre\xC4\x91uju je "
            "(Hmax nije iznad Hmin ili pojasi f nemaju povr\xC5\xA1ine).</p>";
        return;
    }
    const std::vector<InputLine> lines = inputLines(c.input, r);
    // Contour elevations are printed with the decimals of h0 and the two ends with those of Hmin,
    // as the report prints these inputs.
    const int contourDecimals = inputDecimals(lines, "h0"), boundDecimals = inputDecimals(lines, "Hmin");
    const std::size_t n = h->elevations.size();
    std::vector<CurvePoint> points;
    // The first point is Hmin and the last Hmax, with the contour lines between them; only the two
    // ends carry a name in their label.
    for (std::size_t k = 0; k < n; ++k) {
        const bool bound = k == 0 || k + 1 == n;
        points.push_back({h->area[k], h->height[k],
                          (k == 0       ? "Hmin "
                           : k + 1 == n ? "Hmax "
                                        : "") +
                              number(h->elevations[k], bound ? boundDecimals : contourDecimals) + " m"});
    }
    std::string notes;
    if (h->clamped) {
        notes += "<p class=\"warn\">Izohipse izvan raspona od Hmin " + number(h->elevations.front(), boundDecimals) +
                 " m do Hmax " + number(h->elevations.back(), boundDecimals) + " m:";
        // Leaves out the two ends, which are the limits themselves. The elevations are kept as
        // computed while the heights were moved to the frame, so the comparison still finds the
        // contour lines that lie outside.
        for (std::size_t k = 1; k + 1 < n; ++k) {
            const Ext e = h->elevations[k];
            if (e < h->elevations.front() || e > h->elevations.back()) notes += " " + number(e, contourDecimals) + " m";
        }
        notes += "; ucrtane su na rubu okvira, krivulja i integral nisu mjerodavni.</p>";
    }
    const Ext F = c.input.F.value();
    // The bands may differ from F by half a percent before the reader is told. With F = 100, a sum
    // of 100.4 passes and one of 100.6 is reported as 0.6 %. The shares of the curve are taken
    // from the sum of the bands, not from F.
    if (std::fabs(h->bands - F) > 0.005L * std::fabs(F)) {
        notes +=
            "<p class=\"warn\">Zbroj pojasa \xCE\xA3"
            "f = " +
            number(h->bands, 2) + " km\xC2\xB2 razlikuje se od F = " + number(F, 2) + " km\xC2\xB2 za " +
            number((h->bands - F) / F * 100.0L, 1) +
            " %; udjeli krivulje su od \xCE\xA3"
            "f.</p>";
    }
    const std::string integral = number(h->integral, 3);
    p.figure("Hipsometrijska kriva, integral = <b>" + integral + "</b>",
             hypsometricCurve(points, {"Hipsometrijska kriva", "Udio povr\xC5\xA1ine iznad visine od Hmin do Hmax."}),
             notes);
}

// The shares of the three coefficients in one table, each under its caption
// and value.
void shares(Page& p, const WatershedForm& form) {
    // One table serves the three coefficients: a heading row opens each group, followed by its
    // categories.
    p.out += "<div class=\"shares\">";
    p.table("Udjeli kategorija", {"kategorija", "udio", ""});
    for (CoefKind kind : kCoefKinds) {
        const FieldInfo* info = fieldInfo(coefField(kind));
        p.out += "<tr><th colspan=\"3\" class=\"k\">" + escapedHeld(info ? info->caption : "") + " " +
                 escapedHeld(form.text(coefField(kind)));
        const Shares& s = form.sharesOf(kind);
        bool any = false;
        for (int i = 1; i <= categoryCount(kind); ++i) {
            // Categories count from 1 and the shares from 0. A share of 0 is skipped but the
            // others keep their number, so category 3 is still "3." if 1 and 2 are missing.
            const int share = s[static_cast<std::size_t>(i - 1)];
            if (share == 0) continue;
            any = true;
            p.out += "<tr><th>" + integerText(i) + ". " + escapedHeld(categoryText(kind, i)) + "<td>" +
                     integerText(share) + " %" + shareBar(share);
        }
        if (!any) p.out += "<tr><td class=\"t\" colspan=\"3\">bez udjela";
    }
    p.endTable();
    p.out += "</div>";
}

// A missing value gives an empty text, so the caller still writes its cell and the later columns
// stay in place.
std::string optionalNumber(const std::optional<Ext>& v, int decimals) {
    return v ? number(*v, decimals) : std::string();
}

void scenarios(Page& p, const PageFile& f, const Study* study) {
    std::vector<std::string> columns = {"scenarij", "status"};
    for (const char* name : kStudyOutputNames) {
        std::string unit;
        for (const ResultLine& line : resultLines(WatershedResults{})) {
            // The study's outputs carry names only; the unit comes from the report's line with the
            // same symbol, and an output without a unit gets its name alone.
            if (line.symbol == name && !line.unit.empty()) unit = "<br>" + escapedHtml(shownUnit(line.unit));
        }
        columns.push_back(escapedHtml(name) + unit);
    }
    columns.insert(columns.end(), {"kat.", "\xCE\x94Ggod %", "poruka"});
    p.table("Scenariji", columns);
    std::vector<Bar> bars;
    for (const ScenarioRow& row : f.scenarios) {
        const Evaluation& e = row.evaluation;
        const bool computed = e.status == Evaluation::Status::Computed;
        const SummaryStatus status = summaryStatus(e.status);
        const std::string name = shownText(row.scenario);
        p.out += "<tr><th scope=\"row\">" + escapedHtml(name) + "<td class=\"t " + std::string(statusText(status)) +
                 "\">" + std::string(statusWord(status));
        for (int o = 0; o < kStudyOutputs; ++o) {
            p.out += "<td>";
            // The cell is opened before this test, so a refused or failed scenario still has one
            // empty cell per output and its message lands in the last column.
            if (!computed) continue;
            p.out += number(studyOutput(e.computation.results, static_cast<StudyOutput>(o)),
                            resultDecimals(kStudyOutputNames[static_cast<std::size_t>(o)]));
        }
        p.out += "<td>" + (computed ? std::string(erosionCategory(e.computation.results.Z).numeral) : "") + "<td>" +
                 optionalNumber(row.changePct[kGgod], 2) + "<td class=\"t\">" + escapedHeld(e.message) + "\n";
        // The first row is in the table but has no bar, as the chart shows the change from the
        // baseline state. Rows are told apart by address, so a later scenario with the same name
        // is not skipped.
        if (&row == &f.scenarios.front()) continue;
        if (row.changePct[kGgod]) {
            const Ext v = *row.changePct[kGgod];
            // The minus comes with the number, the plus has to be added, and 0 gets neither. The
            // -1 leaves the colour to the sign of the value.
            bars.push_back({name, v, (v > 0 ? "+" : "") + number(v, 2) + " %", -1});
        } else {
            // Refused or failed: a row of the chart all the same.
            bars.push_back({name, std::nullopt, std::string(statusWord(status)), -1});
        }
    }
    p.endTable();
    if (!bars.empty()) {
        p.figure("Promjena Ggod po scenariju",
                 barChart(bars,
                          {"Promjena Ggod po scenariju",
                           "Promjena Ggod od osnovnog stanja u postocima, po scenariju; odbijen scenarij "
                           "nema stupca."},
                          "\xCE\x94Ggod %"));
    }
    // The table needs the study's changes and the watershed's own form to apply them to; without
    // either of them the section ends here.
    if (!study || !f.form) return;
    // Each input before and after, on this watershed.
    p.table("Ulazi scenarija prije i poslije promjene", {"scenarij", "ulaz", "prije", "poslije"});
    for (const Scenario& sc : study->scenarios) {
        // A new copy for each scenario, so that changes add up within a scenario but do not reach
        // the next one. The form in the input stays as it was.
        WatershedForm changed = *f.form;
        for (const InputChange& c : sc.changes) {
            // Read from the changed copy, not from the original form. If a scenario changes one
            // input twice, the second row starts from the value the first row ended with.
            const auto before = inputValue(changed, *c.input);
            applyChange(changed, *c.input, c.change);
            const auto after = inputValue(changed, *c.input);
            const auto text = [](const std::optional<Ext>& v) {
                return v ? formatNumber(*v, NumberFormat::list()) : std::string("nije broj");
            };
            p.out += "<tr><th scope=\"row\">" + escapedHtml(shownText(sc.name)) + "<td class=\"t\">" +
                     escapedHtml(c.input->symbol) + "<td>" + text(before) + "<td>" + text(after) + "\n";
        }
    }
    p.endTable();
}

// The elasticities of the four outputs and the Sobol indices of Ggod, then
// the tornado of the elasticities of Ggod, the largest first.
void elasticities(Page& p, const PageFile& f) {
    if (f.sensitivity.empty()) return;
    p.table("Osjetljivost: elasti\xC4\x8Dnosti i Sobolovi indeksi Ggod",
            {"ulaz", "vrijednost", "E(Z)", "E(Wgod)", "E(Ggod)", "E(Qmax)", "S1(Ggod)", "ST(Ggod)"});
    // The values are formatted in a first pass, because the widest one has to be known before the
    // first cell can be padded. An entry is added even for a row without a value, so that
    // values[i] stays beside f.sensitivity[i].
    std::vector<std::string> values;
    int valueDecimals = 0;
    for (const SensitivityRow& row : f.sensitivity) {
        values.push_back(row.value ? formatNumber(*row.value, NumberFormat::list()) : std::string());
        const std::size_t point = values.back().find('.');
        if (point != std::string::npos) {
            valueDecimals = std::max(valueDecimals, static_cast<int>(values.back().size() - point - 1));
        }
    }
    std::vector<Bar> bars;
    for (std::size_t i = 0; i < f.sensitivity.size(); ++i) {
        const SensitivityRow& row = f.sensitivity[i];
        // Skipped here but not in the first pass; the loop goes by index, so the later rows still
        // find their own text.
        if (!row.input) continue;
        p.out += "<tr><th scope=\"row\">" + escapedHtml(row.input->symbol) + numberCell(values[i], valueDecimals);
        for (const auto& e : row.elasticity) p.out += "<td>" + optionalNumber(e, 3);
        const auto& ggod = row.sobol[2];  // kSensitivityOutputs: Z, Wgod, Ggod, Qmax
        // Both indices come from one optional pair. It is split into two optionals so that a
        // missing pair still fills its two columns with empty cells.
        for (const auto& s :
             {ggod ? std::optional(ggod->first) : std::nullopt, ggod ? std::optional(ggod->total) : std::nullopt}) {
            p.out += "<td>" + (s ? number(static_cast<Ext>(*s), 3) : std::string());
        }
        p.out += "\n";
        // An input without an elasticity of Ggod has its row in the table but no bar, so each bar
        // has a value and the sort below may read it unchecked.
        if (const auto& e = row.elasticity[kGgod]) {
            bars.push_back({std::string(row.input->symbol), *e, number(*e, 3), -1});
        }
    }
    p.endTable();
    if (bars.empty()) return;
    // By size regardless of sign: -0.8 comes before 0.5. Inputs of equal size keep the order of
    // the table.
    std::stable_sort(bars.begin(), bars.end(),
                     [](const Bar& a, const Bar& b) { return std::abs(*a.value) > std::abs(*b.value); });
    p.figure("Elasti\xC4\x8Dnosti Ggod", barChart(bars,
                                                  {"Elasti\xC4\x8Dnosti Ggod",
                                                   "Elasti\xC4\x8Dnost Ggod po ulazu, od najve\xC4\x87"
                                                   "e po apsolutnoj vrijednosti."},
                                                  "E(Ggod)"));
}

void uncertainty(Page& p, const UncertaintyResult& u) {
    p.out += "<p>Nesigurnost: " + count(u.samples) + " uzoraka, " + count(u.refused) + " odbijeno.</p>";
    // More than one sample in a hundred refused, or none computed: the
    // statistics are not those of the laws the study gives.
    if (u.status != Evaluation::Status::Computed) {
        p.out += std::string("<p class=\"") + (u.status == Evaluation::Status::Error ? "error" : "warn") + "\">" +
                 escapedHtml(u.message) + "</p>";
    }
    std::vector<std::string> columns = {"veli\xC4\x8Dina", "srednja", "st. dev.", "5 %", "50 %", "95 %"};
    p.table("Nesigurnost rezultata", columns);
    // Each output has its own number of decimals, while a column runs across the outputs. The
    // largest of them sets the width to which numberCell pads the others.
    int columnDecimals = 0;
    for (const char* symbol : kStudyOutputNames) columnDecimals = std::max(columnDecimals, resultDecimals(symbol));
    for (int o = 0; o < kStudyOutputs; ++o) {
        const OutputStatistics& s = u.outputs[static_cast<std::size_t>(o)];
        const std::string_view symbol = kStudyOutputNames[static_cast<std::size_t>(o)];
        const int decimals = resultDecimals(symbol);
        // The study's outputs are in the report's units already.
        const auto cell = [&](const std::optional<double>& v) {
            return v ? numberCell(number(static_cast<Ext>(*v), decimals), columnDecimals) : std::string("<td>");
        };
        std::string unit;
        for (const ResultLine& line : resultLines(WatershedResults{})) {
            if (line.symbol == symbol && !line.unit.empty()) unit = " " + escapedHtml(shownUnit(line.unit));
        }
        p.out += "<tr><th scope=\"row\">" + escapedHtml(symbol) + unit + cell(s.mean) + cell(s.sd) + cell(s.p05) +
                 cell(s.p50) + cell(s.p95) + "\n";
    }
    p.endTable();
    const OutputStatistics& g = u.outputs[kGgod];
    // The chart reads these four without a further test. The standard deviation is not drawn, so
    // its absence does not matter.
    if (g.mean && g.p05 && g.p50 && g.p95) {
        p.figure("Ggod: 5, 50 i 95 %", spreadChart({*g.p05, *g.p50, *g.p95, *g.mean, resultDecimals("Ggod")},
                                                   {"Nesigurnost Ggod",
                                                    "Raspon Ggod od 5 do 95 % uzoraka s medijanom i srednjom "
                                                    "vrijednosti."},
                                                   "Ggod, m\xC2\xB3/god"));
    }
    // If no category has a share there is nothing to draw; one is enough, as the chart accepts
    // missing shares.
    if (std::any_of(u.categories.begin(), u.categories.end(), [](const auto& v) { return v.has_value(); })) {
        p.figure(
            "Vjerovatno\xC4\x87"
            "e kategorija erozije",
            categoryShareChart(u.categories, {"Vjerovatno\xC4\x87"
                                              "e kategorija erozije",
                                              "Udio uzoraka u svakoj od pet kategorija erozije."}));
    }
}

void watershed(Page& p, const PageFile& f, std::size_t index, const Study* study) {
    // Read without a test: the caller passes only files that have a computation. The form, the
    // scenarios and the uncertainty may be missing, and each has its own test below.
    const Computation& c = *f.computation;
    p.out += "<section class=\"shed\" id=\"" + anchorOf(index) + "\"><h2>" + escapedHtml(shownName(f)) +
             "</h2><p class=\"path\">" + escapedPath(f.path) + "</p><div class=\"cols\">";
    inputTable(p, c);
    resultTable(p, c);
    if (f.form) shares(p, *f.form);
    p.out += "</div>";
    // Printed once and used for both the caption and the gauge, so that the two show the same
    // digits.
    const std::string z = number(c.results.Z, resultDecimals("Z"));
    p.figure("Z = " + z + " u granicama kategorija", zGauge(c.results.Z, z));
    hypsometricFigure(p, c);
    if (!f.scenarios.empty()) scenarios(p, f, study);
    elasticities(p, f);
    if (f.uncertainty) uncertainty(p, *f.uncertainty);
    p.out += "</section>";
}

void provenance(Page& p, const PageInput& in) {
    p.out += "<section class=\"shed\" id=\"porijeklo\"><h2>Porijeklo podataka</h2><p>Vodaris " +
             escapedHtml(in.version) + ", izra\xC4\x8Dunato " + utcText(in.time) + ".</p>";
    p.table("Datoteke i njihov SHA-256", {"datoteka", "SHA-256"});
    // Lists refused and failed files too, since their bytes also went into this page. A file
    // without a digest is reported as not read.
    for (const PageFile& f : in.files) {
        p.out += "<tr><td class=\"t path\">" + escapedPath(f.path) + "<td class=\"t\"><code>" +
                 (f.digest ? hexDigest(*f.digest) : std::string("nije pro\xC4\x8Ditana")) + "</code>\n";
    }
    if (in.study) {
        p.out += "<tr><td class=\"t path\">studija: " + escapedPath(in.study->path) + "<td class=\"t\"><code>" +
                 hexDigest(in.study->digest) + "</code>\n";
    }
    p.endTable();
    p.out += "<h2>Jedinice</h2><p>";
    // A watershed of one contour line, so that the lists show their units too.
    Computation one{};
    one.input.liz.resize(1);
    one.input.f.resize(1);
    std::string units;
    std::string_view list;
    for (const InputLine& line : inputLines(one.input, one.results)) {
        // Entries of a list have no symbol and are named after the head before them, which is the
        // line without a value. This depends on the head coming first.
        if (!line.value) list = line.symbol;
        const std::string_view symbol = line.symbol.empty() ? list : line.symbol;
        if (line.value && !line.unit.empty())
            units += escapedHtml(symbol) + " " + escapedHtml(shownUnit(line.unit)) + "; ";
    }
    for (const ResultLine& line : resultLines(one.results)) {
        if (!line.unit.empty()) units += escapedHtml(line.symbol) + " " + escapedHtml(shownUnit(line.unit)) + "; ";
    }
    // Takes off the last "; " before the full stop. It presupposes that at least one line had a
    // unit.
    units.resize(units.size() - 2);
    p.out += units + ".</p></section>";
}

}  // namespace

// Gives for each elevation the share of the area above it and its relative height, and the
// integral under these points. Areas are relative to the sum of the bands and heights to the range
// from Hmin to Hmax, so both run from 0 to 1.
std::optional<Hypsometry> hypsometry(const Computation& c) {
    const WatershedResults& r = c.results;
    const Ext hmin = kmToMetres(r.Hmink), hmax = kmToMetres(r.Hmaxk);
    Hypsometry h;
    for (Real48 v : c.input.f) h.bands += v;
    const std::size_t n = c.input.liz.size();
    // Both divisors below must be positive, and the negated comparisons also turn away a value
    // that is not a number. The n contour lines part the watershed into n + 1 bands; with another
    // count the loop would read past the end of `f` or leave a band out.
    if (!(hmax > hmin) || !(h.bands > 0.0L) || c.input.f.size() != n + 1) return std::nullopt;
    const Ext h0 = kmToMetres(r.h0k), dh = kmToMetres(r.dhk);
    // Elevation k (Hmin, the contour lines, Hmax) has the bands k.. above it.
    Ext above = h.bands;
    // Gives n + 2 points. With bands 2, 3 and 5 the area above runs 10, 8, 5, 0, so the shares are
    // 1, 0.8, 0.5 and 0.
    for (std::size_t k = 0; k <= n + 1; ++k) {
        // A contour line's elevation comes from the lowest one and the step: k = 1 is h0, k = 2 is
        // h0 + dh.
        const Ext e = k == 0 ? hmin : k == n + 1 ? hmax : h0 + static_cast<Ext>(k - 1) * dh;
        const Ext height = (e - hmin) / (hmax - hmin);
        // Has to be tested before the height is clamped below, as afterwards nothing would lie
        // outside. The two ends give exactly 0 and 1 and never set the flag.
        h.clamped = h.clamped || height < 0.0L || height > 1.0L;
        h.elevations.push_back(e);
        // Repeated subtraction can leave a rounding remainder just below 0 at the top; the clamp
        // keeps it on the frame.
        h.area.push_back(std::clamp(above / h.bands, 0.0L, 1.0L));
        h.height.push_back(std::clamp(height, 0.0L, 1.0L));
        // Band k lies between elevations k and k + 1, so it is taken off only after point k is
        // stored. Above Hmax, at k = n + 1, no band is left.
        if (k <= n) above -= c.input.f[k].value();
    }
    // The area under the drawn curve, by trapezoids between its points.
    for (std::size_t k = 1; k < h.area.size(); ++k) {
        // The area falls from point to point, so the width is the earlier share minus the later
        // one. With shares 1, 0.8, 0.5, 0 and heights 0, 0.25, 0.5, 1 the parts are 0.025, 0.1125
        // and 0.375, together 0.5125.
        h.integral += (h.area[k - 1] - h.area[k]) * (h.height[k - 1] + h.height[k]) / 2.0L;
    }
    return h;
}

std::optional<std::int64_t> pageTime(const char* sourceDateEpoch, std::int64_t now) {
    // A variable that is not set means the current time; one that is set but malformed gives no
    // value, so the caller can tell the two apart.
    if (!sourceDateEpoch) return now;
    // 9999-12-31 23:59:59 UTC, the last second a four-digit year gives.
    constexpr std::int64_t kLast = 253402300799;
    const std::string_view text = sourceDateEpoch;
    std::int64_t seconds = 0;
    // from_chars would accept a minus sign, so anything but digits is turned away first.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // A number too large for 64 bits comes back as an error, and a smaller one is still held to
    // the last second with a four-digit year.
    if (error != std::errc() || end != text.data() + text.size() || seconds > kLast) return std::nullopt;
    return seconds;
}

std::string utcText(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds t{std::chrono::seconds(seconds)};
    // Rounds down to midnight, also for times before 1970, so that the rest is never negative. For
    // 90061 the day is 1970-01-02 and the rest 3661 seconds, 01:01:01.
    const sys_days day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> time{t - day};
    const auto two = [](long v) { return (v < 10 ? "0" : "") + integerText(v); };
    return integerText(static_cast<int>(date.year())) + "-" + two(static_cast<unsigned>(date.month())) + "-" +
           two(static_cast<unsigned>(date.day())) + " " + two(time.hours().count()) + ":" +
           two(time.minutes().count()) + ":" + two(time.seconds().count()) + " UTC";
}

std::string studyPage(const PageInput& in) {
    Page p;
    std::size_t computed = 0;
    for (const PageFile& f : in.files) computed += f.status == SummaryStatus::Report && f.computation ? 1 : 0;
    const std::string name = title(in);
    // An estimate that spares most of the copying while the string grows; a page that exceeds it
    // only costs a further allocation.
    p.out.reserve(in.files.size() * 4500 + 16384);
    p.out +=
        "<!DOCTYPE html>\n<html lang=\"hr\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width,initial-scale=1\"><title>" +
        escapedHtml(name) + "</title><style>";
    p.out += kStyle;
    // These rules set the content of the padding only. That it takes up room without being seen
    // comes from "td::after" in kStyle, so the two belong together.
    p.out += alignmentStyle();
    // The study's title at the top of every printed page.
    p.out += "@page{@top-left{content:" + cssString(name) +
             ";font:8pt 'Liberation Sans',Arial,sans-serif;color:#333}}</style></head><body>";
    p.out += chartDefinitions();
    front(p, in, computed);
    overview(p, in);
    if (in.study) assumptions(p, *in.study);
    const Study* study = in.study ? &in.study->study : nullptr;
    // The index counts all files, as in the front and the overview; counting only the computed
    // ones here would send their links to the wrong sections.
    for (std::size_t i = 0; i < in.files.size(); ++i) {
        const PageFile& f = in.files[i];
        if (f.status == SummaryStatus::Report && f.computation) watershed(p, f, i, study);
    }
    provenance(p, in);
    p.out += "</body></html>\n";
    // `out` is a member of the local `p`, not a local itself, so without the move the whole page
    // would be copied.
    return std::move(p.out);
}

}  // namespace vodaris
