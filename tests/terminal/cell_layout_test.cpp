// The scale from the forms' pixels to character cells, and where forms land
// on the screen.

#include "platform/toolkit/terminal/cell_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/toolkit/application.h"
#include "platform/toolkit/headless/headless_backend.h"

namespace vk::toolkit::terminal {
namespace {

class CellLayoutTest : public ::testing::Test {
 protected:
  headless::HeadlessBackend backend;
  TApplication application{backend};
  TForm form{"form"};
};

TEST_F(CellLayoutTest, RoundsAControlsEdgesToTheNearestCell) {
  struct Case {
    const char* why;
    TRect pixels;  // left, top, right, bottom
    TRect cells;
  };
  const Case cases[] = {
      {"an edit field", {6, 40, 222, 61}, {1, 3, 37, 4}},
      {"a button of the wizard", {246, 278, 321, 303}, {41, 17, 54, 19}},
      {"a label lower than a row gets the row of its centre", {55, 26, 122, 39}, {9, 2, 20, 3}},
      {"a bevel line thinner than a row", {137, 257, 453, 259}, {23, 16, 76, 17}},
      {"narrower than a column: the column of its centre", {9, 11, 11, 24}, {1, 1, 2, 2}},
      {"left of the client area", {-7, 0, 60, 16}, {-1, 0, 10, 1}},
  };
  for (const Case& c : cases) {
    auto* control = form.Add<TLabel>(std::string("L") + std::to_string(&c - cases));
    control->SetBounds(c.pixels.left, c.pixels.top, c.pixels.Width(), c.pixels.Height());
    EXPECT_EQ(ControlCells(*control), c.cells) << c.why;
  }
}

// A control inside a panel is placed from the form's client area, so that
// the rounding of the panel's place adds nothing to its own.
TEST_F(CellLayoutTest, PlacesNestedControlsFromTheFormsPixels) {
  auto* page = form.Add<TPanel>("Ebn_welcome");
  page->SetBounds(154, 8, 300, 241);
  auto* label = form.Add<TLabel>("Lbl_1", page);
  label->SetBounds(10, 20, 100, 17);
  auto* filling = form.Add<TImage>("Img", page);
  filling->SetAlign(TAlign::kClient);
  EXPECT_EQ(ControlCells(*label), (TRect{27, 2, 44, 3}));
  EXPECT_EQ(ControlCells(*filling), ControlCells(*page));
}

TEST_F(CellLayoutTest, WritesALineInTheRowOfItsCentre) {
  auto* button = form.Add<TButton>("Btn_weiter");
  button->SetBounds(246, 278, 75, 25);
  EXPECT_EQ(LineRow(*button), 18);
}

// The wizard (461 x 310 pixels with a frame) fits an 80 x 24 terminal, with
// a row to spare above and below.
TEST_F(CellLayoutTest, CentresAFramedFormAndFillsTheScreenWithAMaximisedOne) {
  form.SetBorderStyle(TBorderStyle::kDialog);
  form.SetClientWidth(461);
  form.SetClientHeight(310);
  EXPECT_EQ(NeededCells(form), (TSize{79, 22}));
  FormPlace place = PlaceForm(form, TSize{80, 24});
  EXPECT_TRUE(place.framed);
  EXPECT_EQ(place.outer, (TRect{0, 1, 79, 23}));
  EXPECT_EQ(place.client, (TRect{1, 2, 78, 22}));

  form.SetBorderStyle(TBorderStyle::kNone);
  place = PlaceForm(form, TSize{80, 24});
  EXPECT_FALSE(place.framed);
  EXPECT_EQ(place.client, place.outer);
  EXPECT_EQ(NeededCells(form), (TSize{77, 20}));

  form.SetBorderStyle(TBorderStyle::kSingle);
  form.SetWindowState(TWindowState::kMaximized);
  EXPECT_EQ(NeededCells(form), (TSize{0, 0}));
  place = PlaceForm(form, TSize{100, 30});
  EXPECT_EQ(place.outer, (TRect{0, 0, 100, 30}));
  EXPECT_EQ(place.client, (TRect{1, 1, 99, 29}));
}

TEST(ScreenPixelsTest, MeasuresTheTerminalInThePixelsOfTheScale) {
  EXPECT_EQ(ScreenPixels(TSize{80, 24}), (TSize{480, 384}));
}

}  // namespace
}  // namespace vk::toolkit::terminal
