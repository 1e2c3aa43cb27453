#pragma once
// Runs setup headless up to and through the wizard: setup.inf with every
// text lN reading "lN" (so a caption shows which text it took) and the
// sections a test adds, ample free space on every drive unless the test
// sets it, and a script of the user's steps with notes of where the wizard
// stands after each.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/setup_run.h"
#include "wizard/leader_form.h"

namespace vk::wizard::testing {

// The version keys, the texts l1 to l54 as "l1" to "l54", and sections.
std::string SetupInfWith(std::string_view sections);

class WizardRun : public vk::testing::SetupRun {
 protected:
  WizardRun();

  // Writes setup.inf (SetupInfWith) on the medium.
  void Describe(std::string_view sections);

  // The wizard of the running program.
  Tleader& Leader() const;
  // Where the wizard stands: its step, the page shown, its caption and
  // whether Back is enabled ("3 Ebn_configuration l32 back"). The page is
  // "none" or a list when not exactly one shows.
  std::string Where() const;

  toolkit::headless::ScriptedUser& User() { return backend.User(); }
  // The user's steps, queued.
  void Next() { User().Click("leader", "Btn_weiter"); }
  void Back() { User().Click("leader", "Btn_back"); }
  void Pick(const std::string& control) { User().Pick("leader", control); }
  void Click(const std::string& control) { User().Click("leader", control); }
  void Type(const std::string& control, const std::string& text) {
    User().Type("leader", control, text);
  }
  void Answer(toolkit::ModalResult button, std::string textPrefix = {}) {
    User().Answer(button, std::move(textPrefix));
  }
  // The abort confirmation, when it shows: declined, or the program ended.
  void DeclineAbort();
  void ConfirmAbort();
  // Notes Where() at this point of the script.
  void Note();
  // Runs the program to the end of the script, ending it there.
  int RunScript();

  std::vector<std::string> notes;
};

}  // namespace vk::wizard::testing
