#include "wizard/loading_progress.h"

#include "core/rounding.h"

namespace vk::wizard {
namespace {

struct Span {
  int start = 0;
  int width = 0;
};

// The wizard picture comes first, then the information picture, the logo
// and the backdrop.
bool SpanOf(int phase, Span& span) {
  switch (phase) {
    case kWizardPicturePhase:
      span = {0, 15};
      return true;
    case kInformationPicturePhase:
      span = {15, 20};
      return true;
    case kLogoPicturePhase:
      span = {35, 30};
      return true;
    case kBackdropPicturePhase:
      span = {65, 25};
      return true;
    default:
      return false;
  }
}

}  // namespace

int PictureMilestone(int phase) {
  Span span;
  return SpanOf(phase, span) ? span.start + span.width : kPicturesDone;
}

int LoadingBarPosition(int phase, std::int32_t percentDone, int current) {
  Span span;
  if (!SpanOf(phase, span)) return current;
  // The start is part of what is rounded: 35 + 1.5 is 36.5, which goes to 36.
  return static_cast<int>(core::RoundHalfEven(
      std::int64_t{span.start} * 100 + std::int64_t{percentDone} * span.width, 100));
}

}  // namespace vk::wizard
