// Any bytes as an inputs table. Reading gives a table or an error that names
// the table and its line; each row gives a form, a refusal that names its
// field (or its count of cells), or the overflow of a list entry; and a form
// read, written back as its row and read again, gives the same data file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/errors.h"
#include "model/watershed.h"
#include "property.h"
#include "report/inputs_table.h"
#include "storage/data_file.h"

namespace {

using namespace vodaris;

// A byte from 0x80 to 0x9F stands for no character, and a table in UTF-8
// shows it as U+FFFD: such a text does not come back.
bool allShown(const WatershedForm& form) {
    const auto shown = [](std::string_view text) {
        for (char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0) return false;
        }
        return true;
    };
    for (const std::string& text : form.texts) {
        if (!shown(text)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string bytes(fuzz::bytesOf(data, size));
    std::optional<InputsTable> table;
    try {
        table.emplace(bytes, "t.csv");
    } catch (const CommandError& e) {
        FUZZ_REQUIRE(fuzz::startsWith(e.text(), "t.csv:"));
        return 0;
    }
    FUZZ_REQUIRE(table->size() > 0);
    for (std::size_t i = 0; i < table->size(); ++i) {
        InputsRow row;
        try {
            row = table->row(i);
        } catch (const CommandError& e) {
            FUZZ_REQUIRE(e.text() == kOverflowText);
            continue;
        }
        if (const auto* refusal = std::get_if<std::string>(&row.form)) {
            FUZZ_REQUIRE(fuzz::startsWith(*refusal, "Edit") ||
                         (!refusal->empty() && (*refusal)[0] >= '0' && (*refusal)[0] <= '9'));
            continue;
        }
        const WatershedForm& form = std::get<WatershedForm>(row.form);
        if (!allShown(form)) continue;
        const InputsTable back(inputsTableHead() + inputsTableRow("a.vdr", form), "back.csv");
        FUZZ_REQUIRE(back.size() == 1);
        const InputsRow again = back.row(0);
        const auto* read = std::get_if<WatershedForm>(&again.form);
        FUZZ_REQUIRE(read != nullptr);
        FUZZ_REQUIRE(dataFileBytes(*read) == dataFileBytes(form));
    }
    return 0;
}
