#pragma once
// What only shows: labels (wrapped where they wrap), bars with their
// percentage, bevels as lines or frames, and images, which a text screen
// leaves out.

#include "platform/toolkit/terminal/control_view.h"

namespace vk::toolkit::terminal {

class LabelView : public ControlView {
 public:
  explicit LabelView(TLabel& label) : label_(label) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;

 private:
  TLabel& label_;
};

// A bar across the control's line, the part done in the bar's colour, the
// percentage in its middle.
class BarView : public ControlView {
 protected:
  void DrawBar(TextGrid& grid, const ViewPlace& place, int percent, TColor bar, TColor rest,
               bool showPercent);
};

class GaugeView : public BarView {
 public:
  explicit GaugeView(TGauge& gauge) : gauge_(gauge) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;

 private:
  TGauge& gauge_;
};

// The progress bar has no text in a window; on a text screen the
// percentage is what shows the bar's length exactly.
class ProgressBarView : public BarView {
 public:
  explicit ProgressBarView(TProgressBar& bar) : bar_(bar) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;

 private:
  TProgressBar& bar_;
};

class BevelView : public ControlView {
 public:
  explicit BevelView(TBevel& bevel) : bevel_(bevel) {}
  void Draw(TextGrid& grid, const ViewPlace& place, const ViewState& state) override;

 private:
  TBevel& bevel_;
};

// Pictures do not show on a text screen.
class ImageView : public ControlView {
 public:
  void Draw(TextGrid&, const ViewPlace&, const ViewState&) override {}
};

}  // namespace vk::toolkit::terminal
