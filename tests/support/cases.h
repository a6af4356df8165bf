#pragma once
// What every table of cases needs: GoogleTest prints a row by its name (not
// as the raw bytes of the struct), and names each test after its row. A test
// file brings the printer in with `using vodaris::test::PrintTo;` in its
// namespace, where GoogleTest looks for it.

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace vodaris::test {

template <class Row>
concept NamedRow = requires(const Row& row) {
    { row.name } -> std::convertible_to<std::string_view>;
};

template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}
template <NamedRow Row>
void PrintTo(const Row* row, std::ostream* os) {
    *os << row->name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P: the row's name.
inline constexpr auto rowName = [](const auto& info) {
    if constexpr (std::is_pointer_v<std::decay_t<decltype(info.param)>>) {
        return std::string(info.param->name);
    } else {
        return std::string(info.param.name);
    }
};

}  // namespace vodaris::test
