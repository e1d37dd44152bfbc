// Help text: CLI11's layout, wrapped between words at the terminal's width, with the usage lines
// that a command gives itself.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <string>

class HelpFormatter : public CLI::Formatter {
  public:
    // Lines that replace the usage line CLI11 makes for app, without "Usage: ".
    void SetUsage(const CLI::App* app, std::string lines) { usages_[app] = std::move(lines); }

    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;

  private:
    std::map<const CLI::App*, std::string> usages_;
};

// text with every line longer than width broken between words. A broken line goes on under its
// own text: under the second column of a row like "  --to FORMAT   Format: ..." or
// "  1  usage: ...", else under its first word. A word longer than the line stays whole.
std::string WrapText(const std::string& text, size_t width, size_t column);
