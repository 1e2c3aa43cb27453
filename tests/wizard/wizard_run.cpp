/*
 * Composes setup.inf texts and drives a setup run for wizard tests. SetupInfWith builds the
 * description text, and Describe writes it to the medium. Where reads the live wizard form for a
 * one-line position. Note and RunScript hand closures to the scripted user, so notes are taken in
 * order with the other queued steps. Termination comes after everything a test queued.
 */
#include "tests/wizard/wizard_run.h"

#include "platform/toolkit/application.h"

namespace vk::wizard::testing {

using toolkit::TApplication;

std::string SetupInfWith(std::string_view sections) {
  std::string text =
      "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n[language]\r\n";
  // Adds one line per start text, from l1 through kStartTextCount; for example, n = 3 adds
  // "l3=l3\r\n".
  for (int n = 1; n <= core::kStartTextCount; ++n) {
    text += "l" + std::to_string(n) + "=l" + std::to_string(n) + "\r\n";
  }
  return text + std::string(sections);
}

WizardRun::WizardRun() {
  // More than any description asks, unless a test says otherwise.
  files.freeSpace = std::int64_t{1} << 40;
}

void WizardRun::Describe(std::string_view sections) {
  WriteMediumFile("setup.inf", SetupInfWith(sections));
}

Tleader& WizardRun::Leader() const { return static_cast<Tleader&>(*windows.leader); }

std::string WizardRun::Where() const {
  const Tleader& leader = Leader();
  std::string pages;
  for (const toolkit::TPanel* page :
       {leader.Ebn_welcome, leader.Ebn_folder, leader.Ebn_configuration, leader.Ebn_components,
        leader.Ebn_prggroup, leader.Ebn_start}) {
    if (!page->Visible()) continue;
    // Visible pages are joined with '+', for example "Ebn_folder+Ebn_start", so an overlap shows
    // in the note.
    if (!pages.empty()) pages += '+';
    pages += page->Name();
  }
  std::string where = std::to_string(state.Choices.WizardStep) + " " +
                      (pages.empty() ? std::string("none") : pages) + " " + leader.Caption();
  if (leader.Btn_back->Enabled()) where += " back";
  return where;
}

void WizardRun::DeclineAbort() { User().Click("abbruch", "Btn_cancel"); }

void WizardRun::ConfirmAbort() { User().Click("abbruch", "Btn_terminate"); }

void WizardRun::Note() {
  User().Do("note where the wizard stands", [this](TApplication&) { notes.push_back(Where()); });
}

int WizardRun::RunScript() {
  // Queued after the test's steps, so Run returns once the script has been used up.
  User().Do("end the program", [](TApplication& application) { application.Terminate(); });
  return Run();
}

}  // namespace vk::wizard::testing
