#pragma once

#include "halcy/menu_layer/menu_layer_frame.h"

#include <QImage>

#include <map>

namespace halcy {

// The picture blurred by a Gaussian of this sigma in its own pixels (halcyGaussianBlur),
// transparent beyond its edges; below half a pixel the blur would not show, and it is left.
QImage halcyMenuBlurred(const QImage& image, double sigma);
// The same blur made at a fraction of the size where the sigma allows it (a picture blurred this
// much loses nothing when it is drawn scaled up again); its pixel ratio says how far.
QImage halcyMenuBlurredSmall(const QImage& image, double sigma);

// A picture and its blurs by the fades that draw it: one blur per half pixel of sigma, each made
// once per picture (at a fraction of the size where the sigma allows it).
class HalcyMenuBlurLevels {
 public:
  // Another picture forgets the blurs of the last one.
  void setSource(const QImage& image);
  const QImage& source() const { return _source; }
  // A fade's sigma in half pixels; 0 when it does not blur.
  static int levelOf(const HalcyMenuFade& fade);
  // The picture at a level, 0 being the picture itself.
  const QImage& at(int level);

 private:
  QImage _source;
  std::map<int, QImage> _blurred;
};

// The picture with a transparent margin of `margin` logical pixels around it, so that a blur
// has room to spread.
QImage halcyMenuPadded(const QImage& image, double margin);

}  // namespace halcy
