#include "tools/setup/run_setup.h"

#include "app/main_form.h"
#include "app/trailer_form.h"
#include "install/abort_dialog.h"
#include "install/complete_form.h"
#include "install/copying_form.h"
#include "platform/machine/machine.h"
#include "platform/toolkit/application.h"
#include "wizard/folder_dialog.h"
#include "wizard/leader_form.h"

namespace vk::setup {
namespace {

// The forms go before the state they use, and their links with them; also
// when a backend failure leaves the loop by an exception.
class FormsDestroyer {
 public:
  FormsDestroyer(toolkit::TApplication& application, app::ProgramWindows& windows)
      : application_(application), windows_(windows) {}
  ~FormsDestroyer() {
    application_.DestroyForms();
    windows_ = {};
  }

 private:
  toolkit::TApplication& application_;
  app::ProgramWindows& windows_;
};

// Creates a form of class Form for a link that knows it as a plain form.
template <class Form, class... Arguments>
void CreateLinkedForm(toolkit::TApplication& application, toolkit::TForm*& link,
                      Arguments&&... arguments) {
  Form* form = nullptr;
  application.CreateForm(form, std::forward<Arguments>(arguments)...);
  link = form;
}

}  // namespace

int RunSetup(toolkit::TApplication& application, const core::ProgramContext& context) {
  core::SetupState state;
  app::ProgramWindows windows;
  return RunSetup(application, context, state, windows);
}

int RunSetup(toolkit::TApplication& application, const core::ProgramContext& context,
             core::SetupState& state, app::ProgramWindows& windows) {
  windows = {};
  FormsDestroyer destroyer(application, windows);

  application.Initialize();
  application.SetTitle("Setup");
  application.SetFiles(&context.files);

  // The backdrop reads setup.inf while it is created; the wizard uses the
  // backdrop's images and the loading window's bar, so this order holds.
  application.CreateForm(windows.main, context, state, windows);
  if (windows.main->StartupFailed()) return 0;
  if (!state.DescriptionLoaded) return 1;
  // Only now is the machine written to (the wizard expands its pictures
  // into C:\temp): a start that ends with its message makes nothing.
  context.machine.PrepareForWriting();
  application.CreateForm(windows.trailer, state);
  CreateLinkedForm<install::Tabbruch>(application, windows.abbruch, context, state);
  wizard::Tleader* leader = nullptr;
  application.CreateForm(leader, context, state, windows);
  windows.leader = leader;
  CreateLinkedForm<install::Tcopying>(application, windows.copying, context, state, windows);
  CreateLinkedForm<install::Tcomplete>(application, windows.complete, context, state);
  CreateLinkedForm<wizard::Tdlg_folder>(application, windows.dlg_folder, state, *leader);

  application.Run();
  return 0;
}

}  // namespace vk::setup
