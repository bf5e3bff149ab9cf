#pragma once

#include <QImage>
#include <QStringList>

#include <zbar.h>

namespace lyrette::testing {

// Every QR code an independent decoder (the distribution's zbar) reads in the image.
inline QStringList decode(const QImage& rendered) {
  const QImage grey = rendered.convertToFormat(QImage::Format_Grayscale8);
  QByteArray pixels;
  for (int y = 0; y < grey.height(); ++y) {
    pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
  }
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_t* image = zbar::zbar_image_create();
  zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
  zbar::zbar_image_set_data(image, pixels.constData(), size_t(pixels.size()), nullptr);
  zbar::zbar_scan_image(scanner, image);
  QStringList found;
  for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image); symbol;
       symbol = zbar::zbar_symbol_next(symbol)) {
    found << QString::fromUtf8(zbar::zbar_symbol_get_data(symbol));
  }
  zbar::zbar_image_destroy(image);
  zbar::zbar_image_scanner_destroy(scanner);
  return found;
}

}  // namespace lyrette::testing
