#include "page/study_page.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "calc/erosion_category.h"
#include "coef/coefficients.h"
#include "model/fields.h"
#include "model/number_text.h"
#include "model/units.h"
#include "model/yuscii.h"
#include "page/charts.h"
#include "page/html_text.h"
#include "report/report_writer.h"

namespace vodaris {

namespace {

// Screen and A4 print: the overview in landscape for its wide table, each
// watershed from a new page; colours kept in print, beside the labels that
// carry the same facts.
constexpr std::string_view kStyle =
    "body{font:10pt/1.35 'Liberation Sans',Arial,sans-serif;color:#111;margin:16px auto;max-width:1120px;"
    "padding:0 12px}"
    "h1{font-size:17pt;margin:0 0 4px}h2{font-size:13pt;border-bottom:1px solid #888;margin:18px 0 6px}"
    "h3{font-size:10.5pt;margin:12px 0 4px}"
    "table{border-collapse:collapse;margin:4px 0 10px}th,td{border:1px solid #bbb;padding:1px 5px;"
    "text-align:left;vertical-align:top}td+td{text-align:right;white-space:nowrap}"
    "td.t{text-align:left;white-space:normal}td.msg{min-width:16em}table.wide{font-size:7pt}table.wide th{white-space:nowrap}"
    ".cols{display:flex;flex-wrap:wrap;gap:4px 28px;align-items:flex-start}"
    "svg{display:block;margin:4px 0 10px;max-width:100%;height:auto}"
    "svg text{font:9px 'Liberation Sans',Arial,sans-serif;fill:#111}.m{text-anchor:middle}.e{text-anchor:end}"
    "svg line{stroke:#111}.grid{stroke:#ddd;stroke-width:.5}.lead{stroke:#aaa;stroke-dasharray:2 2}"
    ".mark{stroke:#000;stroke-width:2;fill:#000}.curve{fill:none;stroke:#08519c;stroke-width:2}"
    ".mean{fill:#fff;stroke:#000;stroke-width:1.5}td svg{margin:2px 0}"
    ".refused{color:#8a5a00}.error{color:#b2182b}.note{color:#444}"
    "section.shed{break-before:page;content-visibility:auto;contain-intrinsic-size:auto 2400px}.overview{page:wide}"
    "@page{size:A4;margin:14mm 12mm}@page wide{size:A4 landscape;margin:12mm}"
    "@media print{body{margin:0;max-width:none;padding:0}*{-webkit-print-color-adjust:exact;"
    "print-color-adjust:exact}h2,h3{break-after:avoid}svg,tr{break-inside:avoid}}";

const std::string kDash = "\xE2\x80\x93";

std::string number(Ext value, int decimals) { return printedValue(value, decimals); }

std::string count(std::size_t n) { return integerText(static_cast<long>(n)); }

// The decimals the report prints an output with.
int resultDecimals(std::string_view symbol) {
    for (const ResultLine& line : resultLines(WatershedResults{})) {
        if (line.symbol == symbol) return line.decimals;
    }
    return 2;
}

std::string_view statusWord(SummaryStatus status) {
    switch (status) {
    case SummaryStatus::Report: return "izra\xC4\x8Dunat";
    case SummaryStatus::Refused: return "odbijen";
    case SummaryStatus::Error: break;
    }
    return "gre\xC5\xA1ka";
}

// The name a watershed goes by in charts and headings: its own, else its file's.
std::string shownName(const PageFile& file) {
    return file.name.empty() ? wellFormedUtf8(file.path) : shownUtf8(file.name);
}

std::string unitText(std::string_view unit) { return escapedHeld(unit); }

void overview(std::string& out, const PageInput& in) {
    std::size_t made = 0, refused = 0, failed = 0;
    for (const PageFile& f : in.files) {
        (f.status == SummaryStatus::Report ? made : f.status == SummaryStatus::Refused ? refused : failed)++;
    }
    out += "<section class=\"overview\"><h1>Vodaris: izvje\xC5\xA1taj studije</h1><p class=\"note\">Metoda "
           "potencijala erozije" + (in.study ? ", studija " + escapedPath(in.study->path) : std::string()) +
           ".</p><h2>Pregled</h2><p>" + count(in.files.size()) + " datoteka: " +
           count(made) + " izra\xC4\x8Dunato, " + count(refused) + " odbijeno, " + count(failed) +
           " s gre\xC5\xA1kom.</p>";
    out += "<table class=\"wide\"><tr><th>datoteka<th>naziv<th>status<th>poruka";
    for (const ResultLine& line : resultLines(WatershedResults{})) {
        out += "<th>" + escapedHtml(line.symbol);
        if (!line.unit.empty()) out += "<br>" + unitText(line.unit);
    }
    out += "<th>kat.<th>erozija\n";
    for (const PageFile& f : in.files) {
        const SummaryRow row{f.path, f.name, f.status, f.message, nullptr, f.output};
        out += "<tr><td class=\"t\">" + escapedPath(f.path) + "<td class=\"t\">" + escapedHeld(f.name) +
               "<td class=\"t " + std::string(statusText(f.status)) + "\">" + std::string(statusWord(f.status)) +
               "<td class=\"t msg\">" + escapedHtml(summaryMessage(row));
        if (f.status == SummaryStatus::Report && f.computation) {
            const WatershedResults& r = f.computation->results;
            for (const ResultLine& line : resultLines(r)) out += "<td>" + number(line.value, line.decimals);
            const ErosionCategory c = erosionCategory(r.Z);
            out += "<td>" + std::string(c.numeral) + "<td class=\"t\">" + std::string(c.word);
        }
        out += "\n";
    }
    out += "</table>";

    // The computed watersheds by Z and by Ggod/km2, the largest first.
    std::vector<const PageFile*> computed;
    for (const PageFile& f : in.files) {
        if (f.status == SummaryStatus::Report && f.computation) computed.push_back(&f);
    }
    if (computed.empty()) {
        out += "</section>";
        return;
    }
    const auto chart = [&](std::string_view title, std::string_view symbol, std::string_view unit,
                           Real48 WatershedResults::*quantity) {
        std::vector<const PageFile*> sorted = computed;
        std::stable_sort(sorted.begin(), sorted.end(), [&](const PageFile* a, const PageFile* b) {
            return a->computation->results.*quantity > b->computation->results.*quantity;
        });
        std::vector<Bar> bars;
        bars.reserve(sorted.size());
        for (const PageFile* f : sorted) {
            const WatershedResults& r = f->computation->results;
            const Ext v = r.*quantity;
            bars.push_back({shownName(*f), v,
                            number(v, resultDecimals(symbol)) + " (" + std::string(erosionCategory(r.Z).numeral) +
                                ")",
                            categoryIndex(r.Z)});
        }
        out += "<h3>" + std::string(title) + "</h3>" + barChart(bars, title, unit);
    };
    out += categoryLegend();
    chart("Koeficijent erozije Z po slivu", "Z", "Z", &WatershedResults::Z);
    chart("Specifi\xC4\x8Dni nanos Ggod/km2 po slivu", "Ggod/km2", "m3/km2god", &WatershedResults::GgodPerKm2);
    out += "</section>";
}

void inputTable(std::string& out, const Computation& c) {
    out += "<div><h3>Ulazni podaci</h3><table>";
    const std::vector<InputLine> lines = inputLines(c.input, c.results);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const InputLine& line = lines[i];
        if (!line.value) {
            // A contour list on one row, its entries as the report prints them.
            std::string entries, unit;
            for (; i + 1 < lines.size() && lines[i + 1].value && lines[i + 1].symbol.empty(); ++i) {
                entries += (entries.empty() ? "" : " ") + number(*lines[i + 1].value, lines[i + 1].decimals);
                unit = unitText(lines[i + 1].unit);
            }
            out += "<tr><th>" + escapedHtml(line.symbol) + "<td class=\"t\">" + entries + "<td>" + unit + "\n";
            continue;
        }
        out += "<tr><th>" + escapedHtml(line.symbol) + "<td>" + number(*line.value, line.decimals) + "<td>" +
               unitText(line.unit) + "\n";
    }
    out += "</table></div>";
}

void resultTable(std::string& out, const Computation& c) {
    out += "<div><h3>Izlazni podaci</h3><table>";
    for (const ResultLine& line : resultLines(c.results)) {
        out += "<tr><th>" + escapedHtml(line.symbol) + "<td>" + number(line.value, line.decimals) + "<td>" +
               unitText(line.unit) + "\n";
    }
    const ErosionCategory category = erosionCategory(c.results.Z);
    out += "<tr><th>kategorija<td>" + std::string(category.numeral) + "<td>" + std::string(category.word) +
           "\n</table></div>";
}

int inputDecimals(const std::vector<InputLine>& lines, std::string_view symbol) {
    for (const InputLine& line : lines) {
        if (line.symbol == symbol) return line.decimals;
    }
    return 0;
}

void hypsometry(std::string& out, const Computation& c) {
    const WatershedResults& r = c.results;
    const auto integral = hypsometricIntegral(r);
    out += "<h3>Hipsometrijska kriva</h3>";
    Ext bands = 0.0L;
    for (Real48 v : c.input.f) bands += v;
    if (!integral || bands <= 0.0L || c.input.f.size() != c.input.liz.size() + 1) {
        out += "<p class=\"note\">Nema krive: visine ili povr\xC5\xA1ine ne odre\xC4\x91uju je.</p>";
        return;
    }
    const std::vector<InputLine> lines = inputLines(c.input, r);
    const Ext hmin = kmToMetres(r.Hmink), hmax = kmToMetres(r.Hmaxk);
    const Ext h0 = kmToMetres(r.h0k), dh = kmToMetres(r.dhk);
    const int contourDecimals = inputDecimals(lines, "h0"), boundDecimals = inputDecimals(lines, "Hmin");
    // Elevation k (Hmin, the contour lines, Hmax) has the bands k.. above it.
    std::vector<CurvePoint> points;
    Ext above = bands;
    const std::size_t n = c.input.liz.size();
    for (std::size_t k = 0; k <= n + 1; ++k) {
        const bool bound = k == 0 || k == n + 1;
        const Ext h = k == 0 ? hmin : k == n + 1 ? hmax : h0 + static_cast<Ext>(k - 1) * dh;
        points.push_back({above / bands, (h - hmin) / (hmax - hmin),
                          (k == 0 ? "Hmin " : k == n + 1 ? "Hmax " : "") +
                              number(h, bound ? boundDecimals : contourDecimals) + " m"});
        if (k <= n) above -= c.input.f[k].value();
    }
    out += hypsometricCurve(points);
    out += "<p>Hipsometrijski integral (Hsr " + kDash + " Hmin)/(Hmax " + kDash + " Hmin) = <b>" +
           number(*integral, 3) + "</b></p>";
}

void shares(std::string& out, const WatershedForm& form) {
    out += "<h3>Udjeli kategorija</h3><div class=\"cols\">";
    for (CoefKind kind : kCoefKinds) {
        const FieldInfo* info = fieldInfo(coefField(kind));
        out += "<div><table><tr><th colspan=\"3\">" + escapedHeld(info ? info->caption : "") + " " +
               escapedHtml(form.text(coefField(kind))) + "\n";
        const Shares& s = form.sharesOf(kind);
        bool any = false;
        for (int i = 1; i <= categoryCount(kind); ++i) {
            const int share = s[static_cast<std::size_t>(i - 1)];
            if (share == 0) continue;
            any = true;
            out += "<tr><td class=\"t\">" + integerText(i) + ". " + escapedHeld(categoryText(kind, i)) + "<td>" +
                   integerText(share) + " %<td>" + shareBar(share) + "\n";
        }
        if (!any) out += "<tr><td class=\"t\" colspan=\"3\">bez udjela\n";
        out += "</table></div>";
    }
    out += "</div>";
}

std::string optionalNumber(const std::optional<Ext>& v, int decimals) {
    return v ? number(*v, decimals) : std::string();
}

void scenarios(std::string& out, const PageFile& f) {
    out += "<h3>Scenariji</h3><table><tr><th>scenarij<th>status";
    for (const char* name : kStudyOutputNames) out += "<th>" + escapedHtml(name);
    out += "<th>kat.<th>\xCE\x94Ggod %<th>poruka\n";
    std::vector<Bar> bars;
    for (const ScenarioRow& row : f.scenarios) {
        const Evaluation& e = row.evaluation;
        const bool computed = e.status == Evaluation::Status::Computed;
        const SummaryStatus status = computed ? SummaryStatus::Report
                                     : e.status == Evaluation::Status::Refused ? SummaryStatus::Refused
                                                                               : SummaryStatus::Error;
        out += "<tr><th>" + escapedHtml(row.scenario) + "<td class=\"t " + std::string(statusText(status)) + "\">" +
               std::string(statusWord(status));
        for (int o = 0; o < kStudyOutputs; ++o) {
            out += "<td>";
            if (!computed) continue;
            for (const ResultLine& line : resultLines(e.computation.results)) {
                if (line.symbol == kStudyOutputNames[static_cast<std::size_t>(o)]) {
                    out += number(line.value, line.decimals);
                }
            }
        }
        out += "<td>" + (computed ? std::string(erosionCategory(e.computation.results.Z).numeral) : "") + "<td>" +
               optionalNumber(row.changePct[kGgod], 2) + "<td class=\"t\">" + escapedHeld(e.message) + "\n";
        if (&row != &f.scenarios.front() && row.changePct[kGgod]) {
            const Ext v = *row.changePct[kGgod];
            bars.push_back({row.scenario, v, (v > 0 ? "+" : "") + number(v, 2) + " %", -1});
        }
    }
    out += "</table>";
    if (!bars.empty()) {
        out += "<h3>Promjena Ggod po scenariju</h3>" + barChart(bars, "Promjena Ggod po scenariju", "\xCE\x94Ggod %");
    }
}

// The elasticities of the four outputs and the Sobol indices of Ggod, then
// the tornado of the elasticities of Ggod, the largest first.
void elasticities(std::string& out, const PageFile& f) {
    if (f.sensitivity.empty()) return;
    out += "<h3>Osjetljivost</h3><table><tr><th>ulaz<th>vrijednost<th>E(Z)<th>E(Wgod)<th>E(Ggod)<th>E(Qmax)"
           "<th>S1(Ggod)<th>ST(Ggod)\n";
    std::vector<Bar> bars;
    for (const SensitivityRow& row : f.sensitivity) {
        if (!row.input) continue;
        out += "<tr><th>" + escapedHtml(row.input->symbol) + "<td>" +
               (row.value ? formatNumber(*row.value, NumberFormat::list()) : std::string());
        for (const auto& e : row.elasticity) out += "<td>" + optionalNumber(e, 3);
        const auto& ggod = row.sobol[2];  // kSensitivityOutputs: Z, Wgod, Ggod, Qmax
        for (const auto& s : {ggod ? std::optional(ggod->first) : std::nullopt,
                              ggod ? std::optional(ggod->total) : std::nullopt}) {
            out += "<td>" + (s ? number(static_cast<Ext>(*s), 3) : std::string());
        }
        out += "\n";
        if (const auto& e = row.elasticity[2]) bars.push_back({std::string(row.input->symbol), *e, number(*e, 3), -1});
    }
    out += "</table>";
    if (bars.empty()) return;
    std::stable_sort(bars.begin(), bars.end(),
                     [](const Bar& a, const Bar& b) { return std::abs(a.value) > std::abs(b.value); });
    out += "<h3>Elasti\xC4\x8Dnosti Ggod</h3>" + barChart(bars, "Elasti\xC4\x8Dnosti Ggod", "E(Ggod)");
}

void uncertainty(std::string& out, const UncertaintyResult& u) {
    out += "<h3>Nesigurnost</h3><p>" + count(u.samples) + " uzoraka, " + count(u.refused) +
           " odbijeno.</p><table><tr><th>veli\xC4\x8Dina<th>srednja<th>st. dev.<th>5 %<th>50 %<th>95 %\n";
    for (int o = 0; o < kStudyOutputs; ++o) {
        const OutputStatistics& s = u.outputs[static_cast<std::size_t>(o)];
        const std::string_view symbol = kStudyOutputNames[static_cast<std::size_t>(o)];
        const int decimals = resultDecimals(symbol);
        // The study holds Qmax as the computation does.
        const Ext scale = o == kQmax ? heldToCubicMetresPerSecond(1.0L) : 1.0L;
        const auto cell = [&](const std::optional<double>& v) {
            return "<td>" + (v ? number(static_cast<Ext>(*v) * scale, decimals) : std::string());
        };
        out += "<tr><th>" + escapedHtml(symbol) + cell(s.mean) + cell(s.sd) + cell(s.p05) + cell(s.p50) +
               cell(s.p95) + "\n";
    }
    out += "</table>";
    const OutputStatistics& g = u.outputs[kGgod];
    if (g.mean && g.p05 && g.p50 && g.p95) {
        out += "<h3>Ggod: 5, 50 i 95 %</h3>" +
               spreadChart({*g.p05, *g.p50, *g.p95, *g.mean, resultDecimals("Ggod")}, "Nesigurnost Ggod", "m3/god");
    }
    if (std::any_of(u.categories.begin(), u.categories.end(), [](const auto& p) { return p.has_value(); })) {
        out += "<h3>Vjerovatno\xC4\x87" "e kategorija erozije</h3>" + categoryShareChart(u.categories);
    }
}

void watershed(std::string& out, const PageFile& f) {
    const Computation& c = *f.computation;
    out += "<section class=\"shed\"><h2>" + escapedHtml(shownName(f)) + "</h2><p class=\"note\">" +
           escapedPath(f.path) + "</p><div class=\"cols\">";
    inputTable(out, c);
    resultTable(out, c);
    out += "</div><h3>Z u granicama kategorija</h3>" + zGauge(c.results.Z, number(c.results.Z, resultDecimals("Z")));
    hypsometry(out, c);
    if (f.form) shares(out, *f.form);
    if (!f.scenarios.empty()) scenarios(out, f);
    elasticities(out, f);
    if (f.uncertainty) uncertainty(out, *f.uncertainty);
    out += "</section>";
}

void provenance(std::string& out, const PageInput& in) {
    out += "<section class=\"shed\"><h2>Porijeklo podataka</h2><p>Vodaris " + escapedHtml(in.version) +
           ", izra\xC4\x8Dunato " + utcText(in.time) + ".</p><table><tr><th>datoteka<th>SHA-256\n";
    for (const PageFile& f : in.files) {
        out += "<tr><td class=\"t\">" + escapedPath(f.path) + "<td class=\"t\"><code>" +
               (f.digest ? hexDigest(*f.digest) : std::string("nije pro\xC4\x8Ditana")) + "</code>\n";
    }
    if (in.study) {
        out += "<tr><td class=\"t\">studija: " + escapedPath(in.study->path) + "<td class=\"t\"><code>" +
               hexDigest(in.study->digest) + "</code>\n";
    }
    out += "</table><h3>Jedinice</h3><p>";
    // A watershed of one contour line, so that the lists show their units too.
    Computation one{};
    one.input.liz.resize(1);
    one.input.f.resize(1);
    std::string units;
    std::string_view list;
    for (const InputLine& line : inputLines(one.input, one.results)) {
        if (!line.value) list = line.symbol;
        const std::string_view symbol = line.symbol.empty() ? list : line.symbol;
        if (line.value && !line.unit.empty()) units += escapedHtml(symbol) + " " + unitText(line.unit) + "; ";
    }
    for (const ResultLine& line : resultLines(one.results)) {
        if (!line.unit.empty()) units += escapedHtml(line.symbol) + " " + unitText(line.unit) + "; ";
    }
    units.resize(units.size() - 2);
    out += units + ".</p></section>";
}

}  // namespace

std::optional<Ext> hypsometricIntegral(const WatershedResults& r) {
    const Ext span = r.Hmaxk.value() - r.Hmink.value();
    if (!(span > 0.0L)) return std::nullopt;
    return (r.Hsr.value() - r.Hmink.value()) / span;
}

std::int64_t pageTime(const char* sourceDateEpoch, std::int64_t now) {
    if (!sourceDateEpoch) return now;
    const std::string_view text = sourceDateEpoch;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return now;
    return seconds;
}

std::string utcText(std::int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds t{std::chrono::seconds(seconds)};
    const sys_days day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> time{t - day};
    const auto two = [](long v) { return (v < 10 ? "0" : "") + integerText(v); };
    return integerText(static_cast<int>(date.year())) + "-" + two(static_cast<unsigned>(date.month())) + "-" +
           two(static_cast<unsigned>(date.day())) + " " + two(time.hours().count()) + ":" +
           two(time.minutes().count()) + ":" + two(time.seconds().count()) + " UTC";
}

std::string studyPage(const PageInput& in) {
    std::string out;
    out += "<!DOCTYPE html>\n<html lang=\"sh\"><head><meta charset=\"utf-8\"><title>Vodaris: izvje\xC5\xA1taj "
           "studije</title><style>";
    out += kStyle;
    out += "</style></head><body>";
    overview(out, in);
    for (const PageFile& f : in.files) {
        if (f.status == SummaryStatus::Report && f.computation) watershed(out, f);
    }
    provenance(out, in);
    out += "</body></html>\n";
    return out;
}

}  // namespace vodaris
