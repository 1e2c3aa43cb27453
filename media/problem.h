#pragma once
// What the media builder and checker find wrong with a medium or its
// template: one line each, naming where (a section and key, a file, a line
// of the template) and what. Texts are Windows-1252, like setup.inf.

#include <string>
#include <vector>

#include "platform/base/exception.h"

namespace vk::media {

enum class Severity {
  kError,    // the medium would install wrongly, or not at all
  kWarning,  // legal but questionable: setup reads it, perhaps not as meant
};

struct Problem {
  Severity severity = Severity::kError;
  std::string place;  // "[Option_1] p3", "zdata_02.dsk", "line 12"
  std::string text;
};

// "error: [Option_1] p3: text".
std::string FormatProblem(const Problem& problem);

class Problems {
 public:
  void Error(std::string place, std::string text);
  void Warning(std::string place, std::string text);

  const std::vector<Problem>& All() const { return problems_; }
  bool HasErrors() const;
  int Count(Severity severity) const;

 private:
  std::vector<Problem> problems_;
};

// A medium cannot be built as asked. The message is one line.
class EMediumError : public platform::Exception {
  using Exception::Exception;
};

// "[section] key", how problems name a key of setup.inf.
std::string KeyPlace(std::string_view section, std::string_view key);

}  // namespace vk::media
