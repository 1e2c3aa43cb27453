/*
 * Starts from the texts the log carries and fills each empty one with a plain English fallback;
 * wait is left as it is. A log naming "Viewer" without a title gets "Viewer Uninstall", and a log
 * without a name gets "Uninstall" as its title and "the software" in its sentences.
 */
#include "uninstall/window_texts.h"

namespace vk::uninstall {

std::string ProductName(const InstallationLog& log) {
  return log.productName.empty() ? "the software" : log.productName;
}

UninstallTexts WindowTexts(const InstallationLog& log) {
  UninstallTexts texts = log.texts;
  const std::string name = ProductName(log);
  auto fill = [](std::string& text, std::string fallback) {
    if (text.empty()) text = std::move(fallback);
  };
  fill(texts.title, log.productName.empty() ? "Uninstall" : log.productName + " Uninstall");
  fill(texts.question, "Do you want to remove " + name + " and all of its components?");
  fill(texts.removing, "Removing " + name + "...");
  fill(texts.removed, name + " has been removed from your computer.");
  fill(texts.partlyRemoved, "Some parts of " + name + " could not be removed.");
  fill(texts.remove, "Remove");
  fill(texts.cancel, "Cancel");
  fill(texts.terminate, "OK");
  return texts;
}

}  // namespace vk::uninstall
