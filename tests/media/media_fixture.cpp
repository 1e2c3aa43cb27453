#include "tests/media/media_fixture.h"

namespace vk::media::testing {

using vk::testing::WriteFile;

std::string TemplateHead() {
  std::string head = "[velmor-kit]\r\nversionname=velmor-kit\r\nversion=2\r\nsubversion=0\r\n\r\n";
  head += "[language]\r\n";
  // Gives l1=text 1 through l54=text 54, each ending in \r\n like every other line of the head.
  for (int number = 1; number <= 54; ++number) {
    head += "l" + std::to_string(number) + "=text " + std::to_string(number) + "\r\n";
  }
  return head + "\r\n";
}

MediaFixture::MediaFixture() {
  std::filesystem::create_directories(Product());
  WriteFile(temp / "programs" / "setup", "#!/bin/sh\necho setup stand-in\n");
  WriteFile(temp / "programs" / "uninst-vk", "uninstaller stand-in\r\n");
}

void MediaFixture::Put(const std::string& relative, const std::string& bytes) const {
  WriteFile(Product() / relative, bytes);
}

void MediaFixture::WriteTemplate(const std::string& sections) const {
  WriteFile(TemplateFolder() / "setup.inf", TemplateHead() + sections);
}

BuildRequest MediaFixture::Request() const {
  BuildRequest request;
  request.product = Product();
  request.templateFile = TemplateFolder() / "setup.inf";
  request.medium = Medium();
  request.setupProgram = temp / "programs" / "setup";
  request.uninstaller = temp / "programs" / "uninst-vk";
  return request;
}

std::string Lines(const Problems& problems) {
  std::string lines;
  // An empty list gives "", and each problem gives its formatted line plus "\n".
  for (const Problem& problem : problems.All()) lines += FormatProblem(problem) + "\n";
  return lines;
}

}  // namespace vk::media::testing
