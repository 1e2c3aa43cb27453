/*
 * Shows a progress bar's range and position on an FLTK progress widget, with the filled part in
 * the highlight colour.
 */
#include "platform/toolkit/fltk/display_adapters.h"

#include "platform/toolkit/fltk/fltk_conversions.h"

namespace vk::toolkit::fltk {

ProgressBarAdapter::ProgressBarAdapter(TProgressBar& bar, const WidgetPlace& place)
    : ControlAdapter(bar, new Fl_Progress(place.x, place.y, place.w, place.h)), bar_(bar) {
  Progress().selection_color(ToFl(kColorHighlight));
}

void ProgressBarAdapter::Apply() {
  // Fl_Progress takes floats: Min 0, Max 200 and Position 50 fill a quarter of the bar.
  Progress().minimum(static_cast<float>(bar_.Min()));
  Progress().maximum(static_cast<float>(bar_.Max()));
  Progress().value(static_cast<float>(bar_.Position()));
}

}  // namespace vk::toolkit::fltk
