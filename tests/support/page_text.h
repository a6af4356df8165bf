#pragma once
// The study report page read back as its reader sees it: the sections by
// their ids, the tables by their captions with the text of each cell, and the
// figures by their captions with the text of every label of their charts.

#include <string>
#include <string_view>
#include <vector>

namespace vodaris::test {

// HTML text without its tags, its character references resolved (the few
// the page writes).
inline std::string plainText(std::string_view html) {
    std::string out;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos) break;
            if (html.substr(i, 3) == "<br") out += ' ';
            i = end;
            continue;
        }
        if (html[i] == '&') {
            static constexpr std::pair<std::string_view, char> kNames[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
            bool named = false;
            for (const auto& [name, c] : kNames) {
                if (html.substr(i, name.size()) == name) {
                    out += c;
                    i += name.size() - 1;
                    named = true;
                    break;
                }
            }
            if (named) continue;
        }
        out += html[i];
    }
    return out;
}

// The part of the page from `<section ... id="ID"` to its `</section>`;
// empty when there is none.
inline std::string sectionOf(const std::string& page, const std::string& id) {
    const std::size_t at = page.find("id=\"" + id + "\"");
    if (at == std::string::npos) return {};
    const std::size_t start = page.rfind("<section", at);
    const std::size_t end = page.find("</section>", at);
    return page.substr(start, end - start);
}

struct HtmlTable {
    std::string caption;                         // after "Tablica N. "
    std::vector<std::vector<std::string>> rows;  // of the body, each cell's text
};

// Every table of `html`, in order.
inline std::vector<HtmlTable> tablesIn(const std::string& html) {
    std::vector<HtmlTable> tables;
    for (std::size_t at = html.find("<table"); at != std::string::npos; at = html.find("<table", at + 1)) {
        const std::size_t end = html.find("</table>", at);
        const std::string table = html.substr(at, end - at);
        HtmlTable t;
        const std::size_t c = table.find("<caption>");
        if (c != std::string::npos) {
            std::string caption = plainText(table.substr(c, table.find("</caption>") - c));
            const std::size_t dot = caption.find(". ");
            t.caption = caption.starts_with("Tablica ") && dot != std::string::npos ? caption.substr(dot + 2) : caption;
        }
        const std::size_t body = table.find("<tbody>");
        std::size_t r = table.find("<tr", body == std::string::npos ? 0 : body);
        while (r != std::string::npos) {
            const std::size_t next = table.find("<tr", r + 3);
            const std::string row = table.substr(r, (next == std::string::npos ? table.size() : next) - r);
            std::vector<std::string> cells;
            for (std::size_t cell = row.find("<t", 3); cell != std::string::npos;) {
                const std::size_t after = row.find("<t", cell + 2);
                std::string text =
                    plainText(row.substr(cell, (after == std::string::npos ? row.size() : after) - cell));
                while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
                cells.push_back(text);
                cell = after;
            }
            t.rows.push_back(cells);
            r = next;
        }
        tables.push_back(std::move(t));
    }
    return tables;
}

// The first table whose caption begins with `caption`; nullptr for none.
inline const HtmlTable* tableNamed(const std::vector<HtmlTable>& tables, std::string_view caption) {
    for (const HtmlTable& t : tables) {
        if (t.caption.starts_with(caption)) return &t;
    }
    return nullptr;
}

struct HtmlFigure {
    std::string caption;             // after "Slika N. "
    std::vector<std::string> texts;  // of every <text> of its charts, in order
};

inline std::vector<HtmlFigure> figuresIn(const std::string& html) {
    std::vector<HtmlFigure> figures;
    for (std::size_t at = html.find("<figure>"); at != std::string::npos; at = html.find("<figure>", at + 1)) {
        const std::string figure = html.substr(at, html.find("</figure>", at) - at);
        HtmlFigure f;
        const std::size_t c = figure.find("<figcaption>");
        std::string caption = plainText(figure.substr(c, figure.find("</figcaption>") - c));
        const std::size_t dot = caption.find(". ");
        f.caption = dot == std::string::npos ? caption : caption.substr(dot + 2);
        for (std::size_t t = figure.find("<text"); t != std::string::npos; t = figure.find("<text", t + 1)) {
            f.texts.push_back(plainText(figure.substr(t, figure.find("</text>", t) + 7 - t)));
        }
        figures.push_back(std::move(f));
    }
    return figures;
}

inline const HtmlFigure* figureNamed(const std::vector<HtmlFigure>& figures, std::string_view caption) {
    for (const HtmlFigure& f : figures) {
        if (f.caption.starts_with(caption)) return &f;
    }
    return nullptr;
}

}  // namespace vodaris::test
