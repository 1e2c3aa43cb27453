#pragma once
// Controls that only show something: labels, bevels, images and gauges
// (each drawn by a widget of its own) and progress bars.

#include <FL/Fl_Progress.H>

#include "platform/toolkit/fltk/bevel_widget.h"
#include "platform/toolkit/fltk/control_adapter.h"
#include "platform/toolkit/fltk/gauge_widget.h"
#include "platform/toolkit/fltk/image_widget.h"
#include "platform/toolkit/fltk/label_widget.h"

namespace vk::toolkit::fltk {

// A control drawn by a widget that reads what it shows from the control
// (its Set).
template <class Kind, class DrawingWidget>
class DrawnAdapter : public ControlAdapter {
 public:
  DrawnAdapter(Kind& control, const WidgetPlace& place)
      : ControlAdapter(control, new DrawingWidget(place.x, place.y, place.w, place.h)),
        control_(control) {}

 protected:
  void Apply() override { static_cast<DrawingWidget&>(Widget()).Set(control_); }

 private:
  Kind& control_;
};

using LabelAdapter = DrawnAdapter<TLabel, LabelWidget>;
using BevelAdapter = DrawnAdapter<TBevel, BevelWidget>;
using ImageAdapter = DrawnAdapter<TImage, ImageWidget>;
using GaugeAdapter = DrawnAdapter<TGauge, GaugeWidget>;

// FLTK's own progress bar, in the highlight colour.
class ProgressBarAdapter : public ControlAdapter {
 public:
  ProgressBarAdapter(TProgressBar& bar, const WidgetPlace& place);

 protected:
  void Apply() override;

 private:
  Fl_Progress& Progress() const { return static_cast<Fl_Progress&>(Widget()); }
  TProgressBar& bar_;
};

}  // namespace vk::toolkit::fltk
