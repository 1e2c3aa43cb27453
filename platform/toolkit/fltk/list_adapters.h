#pragma once
// Lists the user chooses from: the list box and the folder list as FLTK
// browsers, the drive list as a choice. A choice goes to the model, which
// shows it back.

#include <FL/Fl_Choice.H>
#include <FL/Fl_Hold_Browser.H>

#include "platform/toolkit/fltk/control_adapter.h"

namespace vk::toolkit::fltk {

// A browser whose lines are taken literally (no format characters).
class BrowserAdapter : public ControlAdapter {
 protected:
  BrowserAdapter(TControl& control, WidgetEvents& events, const WidgetPlace& place);
  Fl_Hold_Browser& Browser() const { return static_cast<Fl_Hold_Browser&>(Widget()); }
  // The user chose line (1 for the first).
  virtual void Chosen(int line) = 0;
  WidgetEvents& Events() const { return events_; }

 private:
  static void Selected(Fl_Widget* widget, void* self);
  WidgetEvents& events_;
};

class ListBoxAdapter : public BrowserAdapter {
 public:
  ListBoxAdapter(TListBox& list, WidgetEvents& events, const WidgetPlace& place);

 protected:
  void Apply() override;
  void Chosen(int line) override;

 private:
  TListBox& list_;
};

// The folders indented by their level, "-" before the open ones and "+"
// before the subfolders.
class DirectoryListAdapter : public BrowserAdapter {
 public:
  DirectoryListAdapter(TDirectoryListBox& list, WidgetEvents& events, const WidgetPlace& place);

 protected:
  void Apply() override;
  void Chosen(int line) override;

 private:
  TDirectoryListBox& list_;
};

class DriveComboAdapter : public ControlAdapter {
 public:
  DriveComboAdapter(TDriveComboBox& drives, WidgetEvents& events, const WidgetPlace& place);

 protected:
  void Apply() override;

 private:
  static void Chosen(Fl_Widget* widget, void* self);
  Fl_Choice& Choice() const { return static_cast<Fl_Choice&>(Widget()); }
  TDriveComboBox& drives_;
  WidgetEvents& events_;
};

}  // namespace vk::toolkit::fltk
