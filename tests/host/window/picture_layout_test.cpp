// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/picture_layout.h"

#include <gtest/gtest.h>

namespace velra::window {
namespace {

TEST(PictureLayout, PictureKeepsFourToThreeCentredWithBars) {
  struct Case {
    int width, height;
    PictureRect expected;
  };
  const Case cases[] = {
      {720, 540, {0, 0, 720, 540}},        // the default window: no bars
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {720, 800, {0, 130, 720, 540}},      // tall: bars above and below
      {1440, 1080, {0, 0, 1440, 1080}},
      {0, 0, {0, 0, 1, 1}},  // a window shrunk to nothing still has a picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(picture_rect(c.width, c.height), c.expected);
  }
}

TEST(PictureLayout, WholeMultipleIsTheLargestThatFitsAndAtLeastOne) {
  EXPECT_EQ(whole_multiple(720, 720), 1);
  EXPECT_EQ(whole_multiple(400, 540), 1);
  EXPECT_EQ(whole_multiple(720, 1440), 2);
  EXPECT_EQ(whole_multiple(400, 1080), 2);
  EXPECT_EQ(whole_multiple(720, 2879), 3);
  EXPECT_EQ(whole_multiple(720, 300), 1);
}

}  // namespace
}  // namespace velra::window
