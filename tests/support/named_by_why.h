#pragma once
// Names the cases of a parameterized test after their `why` text, letters
// and digits kept and the rest "_", as gtest accepts:
//   INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::Values(...), NamedByWhy());

#include <cctype>
#include <string>

namespace vk::testing {

struct NamedByWhy {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name;
    for (char c : std::string(info.param.why)) {
      name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
  }
};

}  // namespace vk::testing
