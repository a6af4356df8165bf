#!/usr/bin/env python3
"""Every number on the study report page is the number of the tables and
reports of the same run: the page is read back cell by cell and label by
label (the overview, each watershed's inputs and 22 results, the Z gauge, the
hypsometric integral, the scenario, sensitivity and uncertainty tables and
every chart's value labels) and each number is compared, at the decimals the
page prints it with, with the value in the summary table, the reports, the
scenario, sensitivity and uncertainty tables that vodaris-report wrote from
the same data files and study: the worked example and random watersheds.

Usage: page_numbers_test.py VODARIS_REPORT SOURCE_DIR [COUNT SEED]
"""
import csv
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

failures = 0


def fail(what):
    global failures
    failures += 1
    if failures <= 40:
        print("FAIL:", what)


class Page(html.parser.HTMLParser):
    """Sections by id; in each, tables (caption, rows of cell texts) and
    figures (caption, the texts of their charts)."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.sections, self.section = {}, None
        self.table = self.figure = self.cell = None
        self.in_caption = self.in_svg_title = self.in_text = self.in_head = False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "section":
            self.section = {"tables": [], "figures": [], "text": ""}
            self.sections[a.get("id")] = self.section
        elif self.section is None:
            return
        elif tag == "table":
            self.table = {"caption": "", "rows": []}
            self.section["tables"].append(self.table)
        elif tag == "caption" or tag == "figcaption":
            self.in_caption = True
            if tag == "figcaption":
                self.figure["caption"] = ""
        elif tag == "thead":
            self.in_head = True
        elif tag == "tr" and self.table is not None and not self.in_head:
            self.table["rows"].append([])
            self.cell = None
        elif tag in ("td", "th") and self.table is not None and self.table["rows"] and not self.in_head:
            self.cell = [""]
            self.table["rows"][-1].append(self.cell)
        elif tag == "figure":
            self.figure = {"caption": "", "texts": []}
            self.section["figures"].append(self.figure)
        elif tag == "text" and self.figure is not None:
            self.in_text = True
            self.figure["texts"].append("")
        elif tag == "title" and self.figure is not None:
            self.in_svg_title = True
        elif tag == "br" and self.cell is not None:
            self.cell[0] += " "

    def handle_endtag(self, tag):
        if tag == "thead":
            self.in_head = False
        elif tag == "table":
            if self.table is not None:
                for row in self.table["rows"]:
                    row[:] = [c[0].strip() for c in row]
            self.table, self.cell = None, None
        elif tag in ("caption", "figcaption"):
            self.in_caption = False
        elif tag == "figure":
            self.figure = None
        elif tag == "text":
            self.in_text = False
        elif tag == "title":
            self.in_svg_title = False
        elif tag == "section":
            self.section = None

    def handle_data(self, data):
        if self.section is None:
            return
        self.section["text"] += data
        if self.in_caption:
            if self.figure is not None and self.table is None:
                self.figure["caption"] += data
            elif self.table is not None:
                self.table["caption"] += data
        elif self.in_text and self.figure is not None:
            self.figure["texts"][-1] += data
        elif self.cell is not None and not self.in_svg_title:
            self.cell[0] += data


def decimals(text):
    return len(text.split(".")[1]) if "." in text else 0


def same(page_text, reference, what):
    """The page's number is the reference at the page's decimals."""
    try:
        shown = float(page_text)
    except ValueError:
        fail(f"{what}: '{page_text}' is no number")
        return
    if reference is None or reference == "":
        fail(f"{what}: the page has {page_text}, the table nothing")
        return
    ref = float(reference)
    if abs(shown - ref) > 0.5 * 10 ** -decimals(page_text) + 1e-12 * abs(ref):
        fail(f"{what}: the page has {page_text}, the table {reference}")


def table_named(section, caption):
    for t in section["tables"]:
        if caption in t["caption"]:
            return t
    return None


def figure_named(section, caption):
    for f in section["figures"]:
        if caption in f["caption"]:
            return f
    return None


def report_values(path):
    """The report's "SYMBOL = VALUE" lines and its lists, as printed."""
    values, lists, current = {}, {}, None
    for line in open(path, encoding="latin-1", newline="").read().split("\r\n"):
        m = re.match(r"^(\S[^=]*?) = (-?[0-9.]+)", line)
        if m and not line.startswith("Naziv"):
            values[m.group(1)] = m.group(2)
            current = None
        elif re.match(r"^(Liz|f) :$", line):
            current = line.split()[0]
            lists[current] = []
        elif current and re.match(r"^ +-?[0-9.]+", line):
            lists[current].append(re.match(r"^ +(-?[0-9.]+)", line).group(1))
        else:
            current = None
    return values, lists


def rows_of(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def main():
    program, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 12
    seed = sys.argv[4] if len(sys.argv) > 4 else "11"
    work = tempfile.mkdtemp(prefix="page-numbers-")
    env = dict(os.environ, SOURCE_DATE_EPOCH="951782400")
    try:
        subprocess.run([sys.executable, os.path.join(source, "tests/page/random_watersheds.py"), str(count),
                        os.path.join(work, "r"), seed, "--refused", "1", "--failing", "1"], check=True)
        shutil.copy(os.path.join(source, "examples/primjer.vdr"), os.path.join(work, "primjer.vdr"))
        # A study of every kind of change and law, with a scenario that the checks refuse.
        with open(os.path.join(work, "s.toml"), "w", encoding="utf-8") as f:
            f.write('[[scenario]]\nname = "klima \u0161uma 2071"\nto = "+3.6"\nHgod = "-21.2%"\n'
                    '[[scenario]]\nname = "po\u0161umljavanje"\nXa = [0, 0, 0, 0, 0, 50, 50]\n'
                    '[[scenario]]\nname = "bez kota"\nHmax = "1"\n'
                    '[[sweep]]\ninputs = ["Y"]\nsteps = ["-10%", "+10%"]\n'
                    '[uncertainty]\nsamples = 400\nseed = 7\nHgod = "\u00b110%"\nto = "normal 5%"\n'
                    'Y = "0.8..1.2"\nXa = "triangular 0.4 0.5 0.6"\nFi = "+-10%"\n')
        files = ["primjer.vdr"] + sorted("r/" + n for n in os.listdir(os.path.join(work, "r")))
        one = subprocess.run([program, "--study", "s.toml", "--scenarios", "sc.csv", "--sensitivity", "se.csv",
                              "--uncertainty", "un.csv", "--html", "page.html", *files], cwd=work, env=env,
                             capture_output=True)
        two = subprocess.run([program, "-d", "reports", "--summary", "sum.csv", "--html", "page2.html", *files],
                             cwd=work, env=env, capture_output=True)
        for run in (one, two):
            if run.returncode not in (1, 2):
                fail(f"exit status {run.returncode}: {run.stderr.decode('utf-8', 'replace')}")
        page = Page()
        page.feed(open(os.path.join(work, "page.html"), encoding="utf-8").read())
        check(page, work, files)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{failures} numbers differ" if failures else "every number on the page is the tables' number")
    return 1 if failures else 0


def check(page, work, files):
    summary = {r["file"]: r for r in rows_of(os.path.join(work, "sum.csv"))}
    header = list(csv.reader(open(os.path.join(work, "sum.csv"), encoding="utf-8")))[0]
    quantities = header[4:26]
    scenarios = rows_of(os.path.join(work, "sc.csv"))
    sensitivity = rows_of(os.path.join(work, "se.csv"))
    uncertainty = rows_of(os.path.join(work, "un.csv"))
    numbers = 0

    # The overview: each file's row, its 22 results and category.
    overview = page.sections["pregled"]["tables"][0]["rows"]
    if len(overview) != len(files):
        fail(f"the overview has {len(overview)} rows for {len(files)} files")
    computed = []
    for i, (row, file) in enumerate(zip(overview, files)):
        s = summary[file]
        if s["status"] != "report":
            continue
        computed.append((i, file))
        for k, q in enumerate(quantities):
            same(row[4 + k], s[q], f"overview {file} {q}")
            numbers += 1
        if row[26] != s["category"]:
            fail(f"overview {file}: category {row[26]}, the table {s['category']}")

    # The overview's bars: each label "VALUE (CATEGORY)" of its watershed.
    for caption, column in (("Koeficijent erozije Z", "Z"), ("Ggod/km2", "Ggod/km2")):
        figure = figure_named(page.sections["pregled"], caption)
        labels = [t for t in figure["texts"] if re.fullmatch(r"-?[0-9.]+ \([IV]+\)", t)]
        references = sorted((float(summary[f][column]) for _, f in computed), reverse=True)
        if len(labels) != len(references):
            fail(f"{caption}: {len(labels)} bars for {len(references)} watersheds")
        for label, ref in zip(labels, references):
            same(label.split()[0], ref, f"bar of {column}")
            numbers += 1

    for index, file in computed:
        section = page.sections.get(f"s{index + 1}")
        if section is None:
            fail(f"{file}: no section")
            continue
        name = os.path.splitext(os.path.basename(file))[0]
        values, lists = report_values(os.path.join(work, "reports", name + ".DAT"))
        for caption in ("Ulazni podaci", "Izlazni podaci"):
            for row in table_named(section, caption)["rows"]:
                symbol, shown = row[0], row[1]
                if symbol in lists:
                    if shown.split() != lists[symbol]:
                        fail(f"{file} {symbol}: {shown} against the report's {lists[symbol]}")
                    numbers += len(lists[symbol])
                elif symbol == "kategorija":
                    if shown != summary[file]["category"]:
                        fail(f"{file}: category {shown}")
                elif values.get(symbol) != shown:
                    fail(f"{file} {symbol}: the page has {shown}, the report {values.get(symbol)}")
                else:
                    numbers += 1
        # The gauge and the hypsometric integral, from the report's own inputs.
        gauge = figure_named(section, "u granicama kategorija")
        same(re.search(r"Z = (-?[0-9.]+)", gauge["caption"]).group(1), summary[file]["Z"], f"{file}: the gauge's Z")
        numbers += 1
        curve = figure_named(section, "Hipsometrijska kriva")
        if curve:
            f_bands = [float(v) for v in lists["f"]]
            h0, dh = float(values["h0"]), float(values["dh"])
            hmin, hmax = float(values["Hmin"]), float(values["Hmax"])
            heights = [hmin] + [h0 + k * dh for k in range(len(lists["Liz"]))] + [hmax]
            total = sum(f_bands)
            area = [sum(f_bands[k:]) / total for k in range(len(heights) - 1)] + [0.0]
            rel = [min(1.0, max(0.0, (h - hmin) / (hmax - hmin))) for h in heights]
            integral = sum((area[k - 1] - area[k]) * (rel[k - 1] + rel[k]) / 2 for k in range(1, len(rel)))
            # The report's inputs are rounded: the integral within their rounding.
            shown = re.search(r"= ([0-9.]+)", curve["caption"]).group(1)
            if abs(float(shown) - integral) > 0.0005 + 0.002:
                fail(f"{file}: the integral {shown}, from the report's inputs {integral:.4f}")
            numbers += 1

        # Scenarios: the table and the chart.
        mine = [r for r in scenarios if r["file"] == file]
        table = table_named(section, "Scenariji")
        if len(table["rows"]) != len(mine):
            fail(f"{file}: {len(table['rows'])} scenario rows, the table {len(mine)}")
        for row, ref in zip(table["rows"], mine):
            if row[0] != ref["scenario"]:
                fail(f"{file}: scenario {row[0]!r}, the table {ref['scenario']!r}")
            if ref["status"] != "report":
                continue
            for k, q in enumerate(("Z", "Wgod", "Ggod", "Ggod/km2", "Qmax")):
                same(row[2 + k], ref[q], f"{file} {ref['scenario']} {q}")
                numbers += 1
            if row[7] != ref["category"]:
                fail(f"{file} {ref['scenario']}: category {row[7]}")
            same(row[8], ref["dGgod_pct"], f"{file} {ref['scenario']} dGgod_pct")
            numbers += 1
        chart = figure_named(section, "Promjena Ggod po scenariju")
        labels = chart["texts"]
        for ref in mine[1:]:
            at = labels.index(ref["scenario"]) if ref["scenario"] in labels else -1
            if at < 0:
                fail(f"{file}: scenario {ref['scenario']!r} not in the chart")
                continue
            value = labels[at + 1]
            if ref["status"] != "report":
                if value != "odbijen" and value != "gre\u0161ka":
                    fail(f"{file}: the refused {ref['scenario']!r} shows {value!r}")
                continue
            same(value.replace(" %", "").lstrip("+"), ref["dGgod_pct"], f"{file} chart {ref['scenario']}")
            numbers += 1

        # Sensitivity: the table and the tornado.
        mine = {r["input"]: r for r in sensitivity if r["file"] == file}
        table = table_named(section, "Osjetljivost")
        for row in table["rows"]:
            ref = mine[row[0]]
            for cell, column in zip(row[1:], ("value", "E_Z", "E_Wgod", "E_Ggod", "E_Qmax", "S1_Ggod", "ST_Ggod")):
                if cell == "" and ref[column] == "":
                    continue
                same(cell, ref[column], f"{file} {row[0]} {column}")
                numbers += 1
        tornado = figure_named(section, "Elasti\u010dnosti Ggod")
        texts = tornado["texts"]
        for symbol, ref in mine.items():
            if ref["E_Ggod"] == "" or symbol not in texts:
                continue
            same(texts[texts.index(symbol) + 1], ref["E_Ggod"], f"{file} tornado {symbol}")
            numbers += 1

        # Uncertainty: the counts, the table, the spread and the categories.
        mine = {r["quantity"]: r for r in uncertainty if r["file"] == file}
        z = mine["Z"]
        if f"{z['samples']} uzoraka, {z['refused']} odbijeno" not in section["text"]:
            fail(f"{file}: no '{z['samples']} uzoraka, {z['refused']} odbijeno'")
        table = table_named(section, "Nesigurnost rezultata")
        for row in table["rows"]:
            ref = mine[row[0].split()[0]]
            for cell, column in zip(row[1:], ("mean", "sd", "p05", "p50", "p95")):
                same(cell, ref[column], f"{file} uncertainty {row[0]} {column}")
                numbers += 1
        spread = figure_named(section, "Ggod: 5, 50 i 95 %")
        g = mine["Ggod"]
        for text in spread["texts"]:
            for prefix, column in (("5 %: ", "p05"), ("50 %: ", "p50"), ("95 %: ", "p95"), ("\u25cb srednja ", "mean")):
                if text.startswith(prefix):
                    same(text[len(prefix):], g[column], f"{file} spread {column}")
                    numbers += 1
        shares = figure_named(section, "Vjerovatno\u0107e kategorija")
        for text in shares["texts"]:
            numeral, value = text.split()[0], text.split()[1]
            ref = z["P_" + numeral]
            same(value, float(ref) * 100, f"{file} P_{numeral}")
            numbers += 1
    print(f"{numbers} numbers compared over {len(computed)} watersheds")
    if numbers < 100 * len(computed):
        fail(f"only {numbers} numbers compared")


if __name__ == "__main__":
    sys.exit(main())
