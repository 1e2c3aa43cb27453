/*
 * Drives the setup entry point in-process on a headless toolkit backend. A test writes medium
 * files and scripts the user, and Run hands the application, context, state and windows to
 * setup::RunSetup. Afterwards it checks that every scripted action ran.
 */
#include "tests/support/setup_run.h"

#include "platform/toolkit/controls.h"
#include "tests/support/temporary_folder.h"
#include "tools/setup/run_setup.h"

namespace vk::testing {
namespace {

void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

}  // namespace

std::string SolidBitmap(int width, int height, std::uint32_t rgb) {
  // Each BMP row is padded to a multiple of four bytes, so a width of 5 gives 15 pixel bytes,
  // rounded up to 16.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * height);
  std::string out = "BM";
  // The file header holds the total size (54 header bytes plus pixels), a reserved zero and the
  // pixels' offset. The 40-byte info header then holds the width and a positive height, followed
  // by no compression, the data size, the resolution in pixels per metre and no palette.
  PutU32(out, 54 + dataSize);
  PutU32(out, 0);
  PutU32(out, 54);
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, static_cast<std::uint32_t>(height));
  out += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits
  PutU32(out, 0);
  PutU32(out, dataSize);
  PutU32(out, 2835);
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  std::string row;
  for (int x = 0; x < width; ++x) {
    // BMP stores each pixel as blue, green, red, so the low byte of 0xRRGGBB is written first.
    row.push_back(static_cast<char>(rgb & 0xFF));
    row.push_back(static_cast<char>((rgb >> 8) & 0xFF));
    row.push_back(static_cast<char>((rgb >> 16) & 0xFF));
  }
  row.resize(static_cast<std::size_t>(rowBytes), '\0');
  for (int y = 0; y < height; ++y) out += row;
  return out;
}

void WatchingBackend::ControlChanged(toolkit::TControl& control) {
  HeadlessBackend::ControlChanged(control);
  if (control.Name() != "pr_load") return;
  // The bar starts at 0; what counts is where the program moves it.
  const int position = static_cast<toolkit::TProgressBar&>(control).Position();
  if (position == 0) return;
  // Repeated reports of the same position are recorded once, so 30, 30, 60 gives {30, 60}.
  if (positions_.empty() || positions_.back() != position) positions_.push_back(position);
}

void SetupRun::WriteSetupInf(std::string_view more) {
  WriteMediumFile("setup.inf", std::string(kAcceptedHeader) + std::string(more));
}

void SetupRun::WriteMediumFile(const std::string& name, std::string_view bytes) {
  WriteFile(test.MediumFolder() / name, bytes);
}

int SetupRun::RunAndLook(const std::function<void()>& look) {
  backend.User().Do("look at the windows", [look](toolkit::TApplication& application) {
    look();
    // Terminating the application once look has returned ends setup's run, so Run below comes
    // back.
    application.Terminate();
  });
  return Run();
}

int SetupRun::Run() {
  toolkit::TApplication application(backend);
  const int exitCode = setup::RunSetup(application, context.Context(), state, windows);
  // A scripted action left unrun means the wizard ended before reaching it.
  EXPECT_TRUE(backend.User().Finished()) << "actions left over";
  return exitCode;
}

}  // namespace vk::testing
