#pragma once
// What vk says about a wrong command line: one line that names the unknown
// subcommand or option, or says what is missing, and points at the help of
// the subcommand the line reached ("vk archive extract --help").

#include <CLI/CLI.hpp>
#include <string>

namespace vk::cli {

// "vk archive extract": the subcommands parsed so far, after app's name.
std::string CommandPath(const CLI::App& app);

// The line for a parse error of app, without "vk: " and the line break.
std::string UsageErrorLine(const CLI::App& app, const CLI::ParseError& error);

// message followed by where to look: "(see vk archive --help)".
std::string WithHelpPointer(const CLI::App& app, const std::string& message);

}  // namespace vk::cli
