#pragma once
// Where an unattended installation tells what it does: every step and
// every message shown, as lines, and the overall progress in percent.

#include <string>

namespace vk::unattended {

class InstallReport {
 public:
  virtual ~InstallReport() = default;
  // A step or a message, one line of UTF-8.
  virtual void Line(const std::string& line) = 0;
  // The overall gauge, 0 to 100.
  virtual void Overall(int percent) = 0;
};

}  // namespace vk::unattended
