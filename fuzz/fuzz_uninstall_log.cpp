// Any bytes as the uninstall log of an installed product, in a sandbox
// machine with things around the installation: the silent uninstaller must
// neither crash nor change anything outside the installation. A registry
// key or a program group counts as the installation's only when the log
// itself names it (a log may record values the run replaced anywhere);
// files outside the installation never change.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>

#include "platform/base/windows_case.h"
#include "platform/toolkit/dde_client_conv.h"
#include "tests/support/product_machine.h"
#include "uninstall/uninstaller_program.h"

namespace {

using vk::testing::ProductMachine;

void FurnishSurroundings(ProductMachine& machine) {
  machine.WriteMachineFile("C:\\Other\\precious.txt", "precious");
  machine.WriteMachineFile("C:\\Applications\\Sibling\\file.txt", "a sibling's file");
  machine.WriteMachineFile("C:\\WINDOWS\\win.ini", "[windows]\r\n");
  machine.WriteMachineFile("C:\\temp\\keep.txt", "kept");
  machine.SetString(vk::platform::HKEY_CURRENT_USER, "Software\\Precious", "Value", "precious");
  machine.SetString(vk::platform::HKEY_CLASSES_ROOT, ".txt", "", "txtfile");
  vk::toolkit::TDdeClientConv conversation(machine.Context().services.Dde());
  conversation.SetLink("Progman", "");
  conversation.OpenLink();
  conversation.ExecuteMacro("[CreateGroup(Accessories)][AddItem(C:\\WINDOWS\\notepad.exe,Notepad)]", true);
}

// The log names it: a registry line's key, a desktop file's group.
bool NamedByLog(const std::string& changed, const std::string& logUpper) {
  if (changed.starts_with("[")) {
    std::string key = changed.substr(1, changed.find(']') - 1);
    key = key.substr(key.find('\\') + 1);
    return logUpper.find(vk::platform::UpperCase1252(key)) != std::string::npos;
  }
  return changed.find("accessories") != std::string::npos &&
         logUpper.find("ACCESSORIES") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string log(reinterpret_cast<const char*>(data), size);
  ProductMachine machine;
  FurnishSurroundings(machine);
  const vk::testing::MachineSnapshot pristine = machine.Snapshot();
  machine.InstallProduct();
  const auto installation = vk::testing::ChangedEntries(pristine, machine.Snapshot());
  machine.WriteMachineFile(vk::testing::kLog, log);

  std::ostringstream messages;
  const int code = vk::uninstall::RunSilentUninstall(machine.Context(), vk::testing::kLog, messages);
  if (code < 0 || code > 2) std::abort();

  const std::string logUpper = vk::platform::UpperCase1252(log);
  for (const std::string& changed : vk::testing::ChangedEntries(pristine, machine.Snapshot())) {
    if (changed.starts_with("prefix/drive_c/Applications/Viewer/") || installation.contains(changed) ||
        NamedByLog(changed, logUpper)) {
      continue;
    }
    std::fprintf(stderr, "changed outside the installation: %s\n", changed.c_str());
    std::abort();
  }
  return 0;
}
