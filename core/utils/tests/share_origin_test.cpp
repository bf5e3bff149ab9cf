#include "core/utils/share_origin.h"

#include <QQuickItem>
#include <QQuickWindow>

#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

TEST(ShareOriginTest, TheItemsRectangleInWindowCoordinatesElseTheWholeWindow) {
  QQuickWindow window;
  window.resize(400, 300);
  QQuickItem card(window.contentItem());
  card.setPosition({30, 40});
  card.setSize({200, 100});
  QQuickItem button(&card);
  button.setPosition({10, 20});
  button.setSize({50, 24});

  EXPECT_EQ(ShareOrigin::of(&button), (ShareOrigin{QRectF(40, 60, 50, 24)}));

  const ShareOrigin whole{QRectF(0, 0, 400, 300)};
  button.setWidth(0);  // not laid out: the whole view
  EXPECT_EQ(ShareOrigin::of(&button), whole);
  button.setSize({50, 0});
  EXPECT_EQ(ShareOrigin::of(&button), whole);

  QQuickItem detached;
  detached.setSize({10, 10});
  EXPECT_EQ(ShareOrigin::of(&detached), ShareOrigin{});
  EXPECT_EQ(ShareOrigin::of(nullptr), ShareOrigin{});

  EXPECT_EQ(qHash(ShareOrigin{QRectF(1, 2, 3, 4)}), qHash(ShareOrigin{QRectF(1, 2, 3, 4)}));
  EXPECT_NE(qHash(ShareOrigin{QRectF(1, 2, 3, 4)}), qHash(ShareOrigin{QRectF(1, 2, 4, 3)}));
}

}  // namespace
