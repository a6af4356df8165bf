// The study file reader on any text: it reads a study or stops with a
// CommandError that names the file, a line and a column, never anything
// else; a study it reads runs its scenarios on the worked example, each row
// computed, refused or ended by an error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/errors.h"
#include "model/number_text.h"
#include "property.h"
#include "study/study_run.h"

namespace {

using namespace vodaris;

WatershedForm example() {
    WatershedForm form;
    const auto list = [](std::initializer_list<const char*> texts) {
        ContourList l;
        for (const char* t : texts) l.entries.push_back({t, convertAndStore(t)});
        return l;
    };
    const std::pair<int, const char*> texts[] = {
        {5, "Primjer sliva"}, {2, "100"},   {4, "50"},    {6, "20"},   {7, "15"},   {8, "60"},   {9, "40"},
        {24, "300"},          {25, "100"},  {26, "250"},  {27, "800"}, {28, "80"},  {30, "16"},  {31, "0.2"},
        {32, "0.3"},          {33, "0.5"},  {34, "0.4"},  {35, "0.4"}, {36, "0.2"}, {37, "100"}, {38, "10"},
        {39, "1000"},         {10, "1.00"}, {11, "0.50"}, {12, "0.40"}};
    for (const auto& [field, text] : texts) form.text(field) = text;
    form.liz = list({"30", "25", "20", "10"});
    form.f = list({"10", "30", "30", "20", "10"});
    return form;
}

// "f.toml:LINE:COLUMN: " with both numbers from 1.
bool placed(const std::string& text) {
    if (text.rfind("f.toml:", 0) != 0) return false;
    std::size_t at = 7;
    for (int part = 0; part < 2; ++part) {
        const std::size_t end = text.find(':', at);
        if (end == std::string::npos || end == at) return false;
        const auto n = parseInteger(std::string_view(text).substr(at, end - at));
        if (!n || *n < 1) return false;
        at = end + 1;
    }
    return text.compare(at, 1, " ") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::bytesOf(data, std::min<std::size_t>(size, 4096));
    Study study;
    try {
        study = parseStudy(text, "f.toml");
    } catch (const CommandError& e) {
        FUZZ_REQUIRE(placed(e.text()));
        return 0;
    }
    if (study.scenarios.size() > 50) return 0;
    static const WatershedForm form = example();
    const auto rows = runScenarios(form, study, serialFor);
    FUZZ_REQUIRE(rows.size() == study.scenarios.size() + 1);
    FUZZ_REQUIRE(rows[0].evaluation.status == Evaluation::Status::Computed);
    for (const ScenarioRow& row : rows) {
        FUZZ_REQUIRE((row.evaluation.status == Evaluation::Status::Computed) == row.evaluation.message.empty());
    }
    return 0;
}
