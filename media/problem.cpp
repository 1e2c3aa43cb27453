/*
 * Keeps problems in the order they are reported and formats each as one line; counts come from
 * scanning the whole list on each call.
 */
#include "media/problem.h"

#include <algorithm>

namespace vk::media {

std::string FormatProblem(const Problem& problem) {
  std::string line = problem.severity == Severity::kError ? "error: " : "warning: ";
  // Without a place the line is only "warning: text".
  if (!problem.place.empty()) line += problem.place + ": ";
  return line + problem.text;
}

void Problems::Error(std::string place, std::string text) {
  problems_.push_back({Severity::kError, std::move(place), std::move(text)});
}

void Problems::Warning(std::string place, std::string text) {
  problems_.push_back({Severity::kWarning, std::move(place), std::move(text)});
}

// Any error at all counts, however many warnings there are.
bool Problems::HasErrors() const { return Count(Severity::kError) > 0; }

int Problems::Count(Severity severity) const {
  return static_cast<int>(std::count_if(problems_.begin(), problems_.end(),
                                        [&](const Problem& p) { return p.severity == severity; }));
}

std::string KeyPlace(std::string_view section, std::string_view key) {
  return "[" + std::string(section) + "] " + std::string(key);
}

}  // namespace vk::media
