// For tests of the desktop layers: HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point into a private
// temporary folder for the length of one test, so the real user's files are never
// read or changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace glowmere {

class TempHome : public ::testing::Test {
  protected:
    void SetUp() override {
        for (auto& [name, value] : saved_) {
            const char* old = std::getenv(name);
            if (old != nullptr) {
                value = old;
            }
        }
        home = dir_.File("home");
        data = dir_.File("data");
        config = dir_.File("config");
        ::mkdir(home.c_str(), 0700);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

    std::string home;    // $HOME
    std::string data;    // $XDG_DATA_HOME, not made yet
    std::string config;  // $XDG_CONFIG_HOME, not made yet

  private:
    testing::TempDir dir_;
    std::pair<const char*, std::optional<std::string>> saved_[3] = {
        {"HOME", {}}, {"XDG_DATA_HOME", {}}, {"XDG_CONFIG_HOME", {}}};
};

}  // namespace glowmere
