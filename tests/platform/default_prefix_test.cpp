// The default prefix every program uses when no --prefix is given.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace vk::platform {
namespace {

// Sets or removes an environment variable for one scope.
class ScopedVariable {
 public:
  // The current value is saved before anything changes, so the destructor can put it back; a
  // nullopt value removes the variable for the scope.
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Puts back the saved value, or removes the variable if it was unset before, so later cases and
  // tests see the environment as it was.
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Copying is deleted because two copies would each restore the variable when destroyed.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

struct PrefixCase {
  const char* why;
  std::optional<std::string> chosen;  // VELMOR_KIT_PREFIX
  std::optional<std::string> dataHome;  // XDG_DATA_HOME
  std::string prefix;
};

TEST(DefaultPrefix, TheVariableComesFirstThenTheDataHome) {
  const std::vector<PrefixCase> cases = {
      {"the variable names the prefix", "/srv/vk", "/data", "/srv/vk"},
      {"a relative prefix is taken as given", "machine", std::nullopt, "machine"},
      {"an empty variable counts as unset", "", "/data", "/data/velmor-kit"},
      {"without the variable: the data home", std::nullopt, "/data", "/data/velmor-kit"},
      {"a relative data home is ignored", std::nullopt, "data",
       "/home/someone/.local/share/velmor-kit"},
      {"neither: below the home folder", std::nullopt, std::nullopt,
       "/home/someone/.local/share/velmor-kit"},
  };
  // HOME stays fixed for the whole test, so both fallback cases end in
  // /home/someone/.local/share/velmor-kit.
  const ScopedVariable home("HOME", "/home/someone");
  for (const PrefixCase& each : cases) {
    // These are declared inside the loop, so each case sets both variables and restores them
    // before the next case. For example, VELMOR_KIT_PREFIX="" with XDG_DATA_HOME=/data must give
    // /data/velmor-kit.
    const ScopedVariable chosen("VELMOR_KIT_PREFIX", each.chosen);
    const ScopedVariable dataHome("XDG_DATA_HOME", each.dataHome);
    EXPECT_EQ(DefaultPrefix(), std::filesystem::path(each.prefix)) << each.why;
  }
}

}  // namespace
}  // namespace vk::platform
