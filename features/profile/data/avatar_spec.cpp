#include "features/profile/data/avatar_spec.h"

#include "core/utils/system_library.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace lyrette::AvatarSpec {

namespace {

struct Decoded {
  QImage image;
  QString error;
};

Decoded decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Qt's allocation limit stays in force: a picture that claims a huge size is refused.
  const QSize intrinsic = reader.size();
  if (intrinsic.isValid()) reader.setScaledSize(decodeSizeFor(intrinsic));
  // Only the first frame of an animated picture is read.
  QImage image = reader.read();
  if (image.isNull()) return {QImage(), reader.errorString()};
  return {std::move(image), QString()};
}

// The encoder, opened the first time a picture is encoded; its ABI is the header's.
static_assert(JPEG_LIB_VERSION == 62, "the library opened is libjpeg.so.62");
struct Libjpeg {
// clang-format off
#define LYRETTE_JPEG_CALLS(X)                                                     \
  X(jpeg_std_error) X(jpeg_CreateCompress) X(jpeg_destroy_compress)               \
  X(jpeg_mem_dest) X(jpeg_set_defaults) X(jpeg_set_quality) X(jpeg_start_compress) \
  X(jpeg_write_scanlines) X(jpeg_finish_compress)
  // clang-format on
  LYRETTE_SYSTEM_LIBRARY_CALLS(LYRETTE_JPEG_CALLS)
#undef LYRETTE_JPEG_CALLS
};

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJpegError(j_common_ptr info) {
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  (*info->err->format_message)(info, failure->message);
  std::longjmp(failure->jump, 1);
}

}  // namespace

QSize decodeSizeFor(QSize intrinsic) {
  const int longest = std::max(intrinsic.width(), intrinsic.height());
  if (longest <= kMaxSourceSide) return intrinsic;
  const auto scaled = [&](int side) {
    return static_cast<int>(std::lround(double(side) * kMaxSourceSide / longest));
  };
  return QSize(scaled(intrinsic.width()), scaled(intrinsic.height()));
}

QCoro::Task<QImage> decodeSource(QByteArray bytes) {
  QFuture<Decoded> decoding = QtConcurrent::run(decode, bytes);
  Decoded decoded = co_await decoding;
  if (decoded.image.isNull()) {
    throw std::runtime_error(("picture does not decode: " + decoded.error).toStdString());
  }
  co_return std::move(decoded.image);
}

QCoro::Task<QByteArray> render(QImage image, QRectF crop) {
  QImage raster(kOutputSide, kOutputSide, QImage::Format_RGBA8888);
  if (raster.isNull()) throw std::logic_error("avatar raster is empty");
  raster.fill(Qt::transparent);
  {
    QPainter painter(&raster);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, kOutputSide, kOutputSide), image, crop);
  }
  // Format_RGBA8888 is straight (not premultiplied) RGBA, row after row.
  QByteArray rgba(reinterpret_cast<const char*>(raster.constBits()), raster.sizeInBytes());
  raster = QImage();
  if (rgba.isEmpty()) throw std::logic_error("avatar raster is empty");
  struct Encoded {
    QByteArray jpeg;
    QString error;
  };
  // Only the bytes go to the worker and only the JPEG comes back.
  QFuture<Encoded> encoding = QtConcurrent::run([rgba = std::move(rgba)]() -> Encoded {
    try {
      return {encodeJpeg(rgba, kOutputSide, kOutputSide, kJpegQuality), QString()};
    } catch (const std::exception& error) {
      return {QByteArray(), QString::fromUtf8(error.what())};
    }
  });
  const Encoded encoded = co_await encoding;
  if (encoded.jpeg.isEmpty()) throw std::runtime_error(encoded.error.toStdString());
  co_return encoded.jpeg;
}

QByteArray encodeJpeg(const QByteArray& rgba, int width, int height, int quality) {
  if (width <= 0 || height <= 0 || rgba.size() < qsizetype(width) * height * 4) {
    throw std::invalid_argument("RGBA bytes do not fill the picture");
  }
  const Libjpeg* codec = systemLibraryCalls<Libjpeg>(LYRETTE_LIBJPEG_SONAME);
  if (!codec) throw std::runtime_error("JPEG encoding failed: libjpeg is missing");
  jpeg_compress_struct info{};
  JpegFailure failure{};
  info.err = codec->jpeg_std_error(&failure.manager);
  failure.manager.error_exit = onJpegError;
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  // Nothing with a destructor lives between setjmp and the calls that may jump back here.
  if (setjmp(failure.jump)) {
    codec->jpeg_destroy_compress(&info);
    std::free(output);
    throw std::runtime_error(std::string("JPEG encoding failed: ") + failure.message);
  }
  codec->jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
  codec->jpeg_mem_dest(&info, &output, &outputSize);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBA;  // the alpha channel is dropped
  codec->jpeg_set_defaults(&info);
  codec->jpeg_set_quality(&info, quality, TRUE);
  // 4:4:4: every component at full resolution.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  codec->jpeg_start_compress(&info, TRUE);
  const auto* rows = reinterpret_cast<const unsigned char*>(rgba.constData());
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rows + qsizetype(info.next_scanline) * width * 4);
    codec->jpeg_write_scanlines(&info, &row, 1);
  }
  codec->jpeg_finish_compress(&info);
  QByteArray jpeg(reinterpret_cast<const char*>(output), qsizetype(outputSize));
  codec->jpeg_destroy_compress(&info);
  std::free(output);
  return jpeg;
}

}  // namespace lyrette::AvatarSpec
