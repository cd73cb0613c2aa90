// Names the cases of a parameterised test by their `name` field.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct ByName {
  template <typename Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};
