#pragma once
// The loading window's bar while the wizard prepares its four pictures:
// each picture has a span of the bar, which the expander's progress fills
// when the picture is compressed, and a milestone at the span's end.

#include <cstdint>

namespace vk::wizard {

// Which picture is being prepared, as PicturePhase holds it.
enum PicturePhase : int {
  kBackdropPicturePhase = 1,
  kInformationPicturePhase = 2,
  kLogoPicturePhase = 3,
  kWizardPicturePhase = 4,
};

// The bar before any picture when nothing is compressed.
inline constexpr int kStoredPicturesStart = 7;
// The bar once all pictures are done.
inline constexpr int kPicturesDone = 100;

// Where the bar stands once a phase's picture is done: 15, 35, 65, 90.
int PictureMilestone(int phase);

// The bar for an expansion percentage within a phase's span: the span's
// start plus the percentage's share of the span, the sum to the nearest
// integer (halves to even); current for a phase that is none of the four.
int LoadingBarPosition(int phase, std::int32_t percentDone, int current);

}  // namespace vk::wizard
