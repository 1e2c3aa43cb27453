/*
 * Builds the one-line report for a failed command line. UsageErrorLine walks down the parsed
 * subcommands to the deepest one reached and reads the arguments it left over. From these it picks
 * a message: a missing subcommand, an unknown option or subcommand, an unexpected extra argument,
 * or CLI11's own text. Every message goes through WithHelpPointer, whose CommandPath follows the
 * same chain of first parsed subcommands as Deepest.
 */
#include "tools/vk/usage_error.h"

#include <vector>

namespace vk::cli {
namespace {

// The last subcommand the command line reached.
const CLI::App& Deepest(const CLI::App& app) {
  // Follows the first parsed subcommand at each level; with none parsed, app itself is the result.
  const CLI::App* reached = &app;
  while (!reached->get_subcommands().empty()) reached = reached->get_subcommands().front();
  return *reached;
}

// "create, list, extract or test".
std::string SubcommandNames(const CLI::App& command) {
  std::vector<std::string> names;
  // The filter overload lists every defined subcommand, not only the parsed ones that the plain
  // call returns.
  for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(sub->get_name());
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // For four names the separators are ", ", ", " and " or ", giving "create, list, extract or
    // test"; a single name gets no separator.
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

std::string CommandPath(const CLI::App& app) {
  std::string path = app.get_name();
  for (const CLI::App* reached = &app; !reached->get_subcommands().empty();) {
    reached = reached->get_subcommands().front();
    path += " " + reached->get_name();
  }
  return path;
}

std::string WithHelpPointer(const CLI::App& app, const std::string& message) {
  return message + " (see " + CommandPath(app) + " --help)";
}

std::string UsageErrorLine(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App& reached = Deepest(app);
  const std::vector<std::string> left = reached.remaining();
  // CLI11 calls all of these "A subcommand is required".
  if (reached.get_require_subcommand_min() > reached.get_subcommands().size()) {
    const std::string of = &reached == &app ? "" : " of " + CommandPath(app);
    if (left.empty()) {
      return WithHelpPointer(app, CommandPath(app) + " needs a subcommand: " +
                                      SubcommandNames(reached));
    }
    if (left.front().starts_with("-")) {
      return WithHelpPointer(app, "unknown option " + left.front() + of);
    }
    return WithHelpPointer(app, "unknown subcommand \"" + left.front() + "\"" + of);
  }
  // Leftover arguments when no subcommand is missing: a leading dash is reported as an unknown
  // option, anything else as an unexpected argument.
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !left.empty()) {
    return WithHelpPointer(app, (left.front().starts_with("-") ? "unknown option "
                                                               : "unexpected argument ") +
                                    left.front());
  }
  return WithHelpPointer(app, error.what());
}

}  // namespace vk::cli
