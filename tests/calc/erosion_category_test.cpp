#include "calc/erosion_category.h"
#include "../support/cases.h"

#include <gtest/gtest.h>

#include <string>

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

struct CategoryCase {
    const char* name;
    Ext Z;
    const char* numeral;
    const char* word;
};

class ErosionCategoryTest : public ::testing::TestWithParam<CategoryCase> {};

// Z as the computation holds it: a stored real.
TEST_P(ErosionCategoryTest, ByZRoundedToTwoDecimals) {
    const auto& c = GetParam();
    const ErosionCategory category = erosionCategory(Real48::store(c.Z));
    EXPECT_EQ(category.numeral, c.numeral);
    EXPECT_EQ(category.word, c.word);
    const std::size_t index = erosionCategoryIndex(Real48::store(c.Z));
    ASSERT_LT(index, kErosionCategories.size());
    EXPECT_EQ(kErosionCategories[index].category.numeral, c.numeral);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, ErosionCategoryTest,
    ::testing::Values(CategoryCase{"zero", 0.0L, "V", "vrlo slaba"}, CategoryCase{"z0_19", 0.19L, "V", "vrlo slaba"},
                      CategoryCase{"z0_194", 0.194L, "V", "vrlo slaba"},
                      // The stored real of 0.195 is 0.19499999999994.
                      CategoryCase{"z0_195", 0.195L, "IV", "slaba"},
                      // 0.19500000000 at 11 significant digits, but 0.194999999999 at 12.
                      CategoryCase{"z0_1949999999992", 0.1949999999992L, "IV", "slaba"},
                      // 0.19499999900 at 11 digits: the noise of a stored real is far smaller.
                      CategoryCase{"z0_194999999", 0.194999999L, "V", "vrlo slaba"},
                      CategoryCase{"z0_2", 0.2L, "IV", "slaba"}, CategoryCase{"z0_404", 0.404L, "IV", "slaba"},
                      CategoryCase{"z0_405", 0.405L, "III", "srednja"}, CategoryCase{"z0_7", 0.7L, "III", "srednja"},
                      CategoryCase{"z0_704", 0.704L, "III", "srednja"},
                      // Stored as 0.70499999999993.
                      CategoryCase{"z0_705", 0.705L, "II", "jaka"}, CategoryCase{"z1", 1.0L, "II", "jaka"},
                      CategoryCase{"z1_004", 1.004L, "II", "jaka"},
                      // Stored as 1.0049999999992.
                      CategoryCase{"z1_005", 1.005L, "I", "ekscesivna"}, CategoryCase{"z3_5", 3.5L, "I", "ekscesivna"}),
    vodaris::test::rowName);

// A Z of 0.195 as the computation reaches it, Y Xa (Fi + sqrt(Isr / 100))
// with Y = 0.65, Xa = 0.3, Fi = 1 and Isr = 0, is classified as 0.195 is.
TEST(ErosionCategory, ComputedZOfTheBoundaryIsCountedAsItsDecimal) {
    const Real48 Y = Real48::store(0.65L), Xa = Real48::store(0.3L), Fi = Real48::store(1.0L);
    const Real48 Z = Real48::store((Y * Xa) * (Fi + root(0.0L)));
    ASSERT_LT(Z.value(), 0.195L);
    EXPECT_EQ(erosionCategory(Z).numeral, "IV");
}

}  // namespace
}  // namespace vodaris
