#pragma once
// The links between the seven windows of the setup program, named like
// them. The entry point creates the windows in their order, sets each link
// as it goes and clears them all when the windows are gone; a window gets
// the links at construction and reaches a later window only through them.
//
// The backdrop and the loading window are known here by their class; the
// others belong to the layers above and are linked as plain forms, which is
// all a window below them needs (to show one modally, to hide it).

namespace vk::toolkit {
class TForm;
}

namespace vk::app {

class Tmain;
class Ttrailer;

struct ProgramWindows {
  Tmain* main = nullptr;  // the backdrop, the application's main window
  Ttrailer* trailer = nullptr;
  toolkit::TForm* abbruch = nullptr;
  toolkit::TForm* leader = nullptr;
  toolkit::TForm* copying = nullptr;
  toolkit::TForm* complete = nullptr;
  toolkit::TForm* dlg_folder = nullptr;
};

}  // namespace vk::app
