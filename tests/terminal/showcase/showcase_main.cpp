// The showcase form on this process's terminal through the text backend,
// for the smoke test that works it by keys sent to a real terminal:
//   terminal_showcase RESULT_FILE
// The form's folder list shows a machine of its own with C:\Data\Alpha and
// C:\Data\Beta. When the form's modal display ends, its result and the
// controls' state go to RESULT_FILE (showcase_form.h).

#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/toolkit/headless/recording.h"
#include "platform/toolkit/terminal/terminal_backend.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_machine.h"
#include "tests/terminal/showcase_form.h"

int main(int argc, char** argv) {
  using namespace vk::toolkit;
  if (argc != 2) {
    std::cerr << "usage: terminal_showcase RESULT_FILE\n";
    return 2;
  }
  try {
    vk::testing::TestMachine machine;
    std::filesystem::create_directories(machine.DriveC() / "Data" / "Alpha");
    std::filesystem::create_directories(machine.DriveC() / "Data" / "Beta");
    std::string result;
    {
      auto backend = terminal::MakeTerminalBackend();
      TApplication application(*backend);
      application.SetFiles(&machine.Files());
      terminal::testing::Tshowcase* form = nullptr;
      application.CreateForm(form);
      form->Folders->SetDirectory("C:\\Data");
      const ModalResult answer = form->ShowModal();
      result = "result=" + std::string(headless::ButtonName(answer)) + "\n" + form->StateText();
    }
    vk::testing::WriteFile(argv[1], result);
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << "terminal_showcase: " << failure.what() << '\n';
    return 1;
  }
}
