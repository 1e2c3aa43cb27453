/*
 * Adapts list-like controls to FLTK. The list box and the directory list share a hold browser, and
 * the drive box uses a choice. Each Apply rebuilds the widget's entries from the model. Each FLTK
 * callback turns the picked entry into a model change sent through the events' Dispatch. Browser
 * lines count from 1 and model indexes from 0, so every crossing adds or subtracts one.
 */
#include "platform/toolkit/fltk/list_adapters.h"

#include <string>
#include <vector>

#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {

BrowserAdapter::BrowserAdapter(TControl& control, WidgetEvents& events, const WidgetPlace& place)
    : ControlAdapter(control, new Hooked<Fl_Hold_Browser>(events, control, place)),
      events_(events) {
  // With no format character, a leading '@' in an item is shown as text instead of being read as a
  // formatting code.
  Browser().format_char(0);
  Browser().callback(&BrowserAdapter::Selected, this);
}

void BrowserAdapter::Selected(Fl_Widget*, void* self) {
  auto* adapter = static_cast<BrowserAdapter*>(self);
  // value() is the selected line counted from 1, or 0 when nothing is selected. Chosen of the
  // concrete adapter interprets it.
  adapter->Chosen(adapter->Browser().value());
}

ListBoxAdapter::ListBoxAdapter(TListBox& list, WidgetEvents& events, const WidgetPlace& place)
    : BrowserAdapter(list, events, place), list_(list) {}

void ListBoxAdapter::Apply() {
  ApplyTextFont(Browser(), Control().Font());
  Browser().clear();
  for (const std::string& item : list_.Items()) Browser().add(ToScreenText(item).c_str());
  // A negative ItemIndex leaves nothing selected after the clear.
  if (list_.ItemIndex() >= 0) Browser().select(list_.ItemIndex() + 1);
}

void ListBoxAdapter::Chosen(int line) {
  TListBox* list = &list_;
  Events().Dispatch([list, line] { list->SetItemIndex(line - 1); });
}

DirectoryListAdapter::DirectoryListAdapter(TDirectoryListBox& list, WidgetEvents& events,
                                           const WidgetPlace& place)
    : BrowserAdapter(list, events, place), list_(list) {}

void DirectoryListAdapter::Apply() {
  ApplyTextFont(Browser(), Control().Font());
  Browser().clear();
  for (const auto& item : list_.Items()) {
    // An open item at level 2 named Docs shows as six spaces, then "- ", then "Docs". A closed
    // item shows "+ " instead.
    const std::string line = std::string(static_cast<std::size_t>(item.level) * 3, ' ') +
                             (item.open ? "- " : "+ ") + ToScreenText(item.caption);
    Browser().add(line.c_str());
  }
  if (list_.ItemIndex() >= 0) Browser().select(list_.ItemIndex() + 1);
}

void DirectoryListAdapter::Chosen(int line) {
  if (line < 1 || static_cast<std::size_t>(line) > list_.Items().size()) return;
  const std::string path = list_.Items()[static_cast<std::size_t>(line - 1)].path;
  TDirectoryListBox* list = &list_;
  Events().Dispatch([list, path] { list->SetDirectory(path); });
}

DriveComboAdapter::DriveComboAdapter(TDriveComboBox& drives, WidgetEvents& events,
                                     const WidgetPlace& place)
    : ControlAdapter(drives, new Hooked<Fl_Choice>(events, drives, place)),
      drives_(drives),
      events_(events) {
  Choice().callback(&DriveComboAdapter::Chosen, this);
}

void DriveComboAdapter::Apply() {
  ApplyTextFont(Choice(), Control().Font());
  Choice().clear();
  const std::vector<char> letters = drives_.Drives();
  // Entries are added in Items order, but the selection is set by position in Drives, so the two
  // lists must line up index for index.
  for (const std::string& item : drives_.Items()) Choice().add(item.c_str());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (letters[i] == drives_.Drive()) Choice().value(static_cast<int>(i));
  }
}

void DriveComboAdapter::Chosen(Fl_Widget*, void* self) {
  auto* adapter = static_cast<DriveComboAdapter*>(self);
  const int index = adapter->Choice().value();
  const std::vector<char> letters = adapter->drives_.Drives();
  // A value of -1 means nothing is chosen, and it is ignored like any index outside the drive
  // list.
  if (index < 0 || static_cast<std::size_t>(index) >= letters.size()) return;
  const char letter = letters[static_cast<std::size_t>(index)];
  TDriveComboBox* drives = &adapter->drives_;
  adapter->events_.Dispatch([drives, letter] { drives->SetDrive(letter); });
}

}  // namespace vk::toolkit::fltk
