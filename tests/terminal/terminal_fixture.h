#pragma once
// The text backend on a scripted terminal, with a machine of its own for
// the folder list, and the showcase form.

#include <gtest/gtest.h>

#include <memory>

#include "platform/toolkit/application.h"
#include "platform/toolkit/terminal/terminal_backend.h"
#include "tests/support/test_machine.h"
#include "tests/terminal/scripted_terminal.h"
#include "tests/terminal/showcase_form.h"

namespace vk::toolkit::terminal::testing {

class TerminalTest : public ::testing::Test {
 protected:
  explicit TerminalTest(TSize size = {80, 24})
      : terminal(*new ScriptedTerminal(size)),
        backend(MakeTerminalBackend(std::unique_ptr<TerminalDevice>(&terminal))),
        application(*backend) {
    std::filesystem::create_directories(machine.DriveC() / "Data" / "Alpha");
    std::filesystem::create_directories(machine.DriveC() / "Data" / "Beta");
    application.SetFiles(&machine.Files());
  }

  // The showcase, created, with its folder list on C:\Data.
  Tshowcase& Showcase() {
    Tshowcase* form = nullptr;
    application.CreateForm(form);
    form->Folders->SetDirectory("C:\\Data");
    return *form;
  }

  // The screen row holding text; -1 when none does.
  int RowOf(std::string_view text) const {
    for (int row = 0; row < terminal.Shown().Size().height; ++row) {
      if (terminal.Shown().RowText(row).find(text) != std::string::npos) return row;
    }
    return -1;
  }
  // The cell where text starts on the screen.
  const Cell& CellOf(std::string_view text) const {
    const int row = RowOf(text);
    EXPECT_GE(row, 0) << "no \"" << text << "\" on the screen:\n" << terminal.ScreenText();
    if (row < 0) return terminal.Shown().At(0, 0);
    const auto column = terminal.Shown().RowText(row).find(text);
    return terminal.Shown().At(static_cast<int>(column), row);
  }

  vk::testing::TestMachine machine;
  ScriptedTerminal& terminal;
  std::unique_ptr<Backend> backend;
  TApplication application;
};

}  // namespace vk::toolkit::terminal::testing
