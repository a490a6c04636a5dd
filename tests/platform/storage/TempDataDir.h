#pragma once
// A fresh data folder for one test: made under the system temp folder, named by
// the process's data folder while the test runs, removed afterwards. Also records what the log says.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/ClassState.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace marimo {

class TempDataDir : public ::testing::Test {
protected:
    struct Entry {
        LogType type;
        std::string message;
    };

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "marimo-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        oldDataDir_ = Device::ChosenDataDirectory();
        Device::UseDataDirectory(dir_);
        // A fresh application start without a world: nothing cached from an earlier test (the
        // device id, the shared settings) points at another folder.
        ClassReset::RunAll();
        Log::SetEcho(false);
        token_ = Log::Subscribe([this](const std::string& message, const std::string&, LogType type) {
            log_.push_back({type, message});
        });
    }

    void TearDown() override {
        Log::Unsubscribe(token_);
        Log::SetEcho(true);
        Device::UseDataDirectory(oldDataDir_);
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The messages of one type, in order.
    std::vector<std::string> Logged(LogType type) const {
        std::vector<std::string> out;
        for (const Entry& e : log_) {
            if (e.type == type) out.push_back(e.message);
        }
        return out;
    }

    std::filesystem::path dir_;
    std::vector<Entry> log_;

private:
    std::filesystem::path oldDataDir_;
    int token_ = 0;
};

}  // namespace marimo
