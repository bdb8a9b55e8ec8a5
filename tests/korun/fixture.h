// A fresh working directory with an empty "cache", and a kox0 wrapper first
// on PATH that counts its calls before it runs the real kox0.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/files.h"

class KorunDir : public testing::Test {
 protected:
  void SetUp() override;

  ChildResult korun(const std::vector<std::string>& args);
  ChildResult run(const std::vector<std::string>& argv, const std::string& input = "");
  int kox0Calls() const;
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  std::vector<std::string> entries(const std::filesystem::path& dir) const;

  TempDir root;
  std::filesystem::path work, wrap;
};
