#pragma once
// The message box: a modal window with the text, an icon and the buttons
// asked for, centred on the screen; the first button is the default.
// Escape and the close box answer Cancel where there is one, else No, else
// the only button.

#include "platform/toolkit/backend.h"

namespace vk::toolkit::fltk {

// Shows the box and waits in a nested loop for its answer.
ModalResult RunMessageDialog(const MessageBoxRequest& request, int screenWidth, int screenHeight);

}  // namespace vk::toolkit::fltk
