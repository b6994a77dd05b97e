#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace dvl {

// Where the core's log lines go. Services prefix their lines with their name in brackets,
// for example "[InventoryManager] ".
class Log {
  public:
    virtual ~Log() = default;
    virtual void info(std::string_view line) = 0;
    virtual void warn(std::string_view line) = 0;
    // Whether info lines go anywhere: a service may skip wording the lines nobody keeps.
    virtual bool keeps_info() const { return true; }
};

// Swallows everything: for tools whose output must stay machine-readable.
class NullLog final : public Log {
  public:
    void info(std::string_view) override {}
    void warn(std::string_view) override {}
    bool keeps_info() const override { return false; }
};

// Writes to standard error.
class StderrLog final : public Log {
  public:
    void info(std::string_view line) override { write("", line); }
    void warn(std::string_view line) override { write("WARNING: ", line); }

  private:
    static void write(std::string_view prefix, std::string_view line) {
        std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                     static_cast<int>(line.size()), line.data());
    }
};

// Keeps the lines, so tests can check what was logged.
class MemoryLog final : public Log {
  public:
    void info(std::string_view line) override { infos.emplace_back(line); }
    void warn(std::string_view line) override { warnings.emplace_back(line); }

    std::vector<std::string> infos;
    std::vector<std::string> warnings;
};

}  // namespace dvl
