#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QRectF>
#include <QSize>

namespace lyrette {

// How a profile picture is made: a picked photo is decoded no larger than 2048 pixels on its
// longer side, and a square crop of it becomes a 1024 × 1024 JPEG (quality 85, full-resolution
// colour) for upload.
namespace AvatarSpec {

inline constexpr int kMaxSourceSide = 2048;
inline constexpr int kOutputSide = 1024;
inline constexpr int kJpegQuality = 85;

// The decode size of a picture of that intrinsic size: scaled down to 2048 on the longer side
// (rounded, halves away from zero), or unchanged.
QSize decodeSizeFor(QSize intrinsic);

// The first frame of the picture at its decode size; decodes off the UI thread. Throws
// std::runtime_error with the reader's reason for bytes that do not decode.
QCoro::Task<QImage> decodeSource(QByteArray bytes);

// The crop (in the image's pixels) drawn with smooth filtering into 1024 × 1024 (a crop that
// is not square is stretched), encoded as a baseline JPEG with 4:4:4 sampling on a worker.
QCoro::Task<QByteArray> render(QImage image, QRectF crop);

// Straight RGBA rows (4 bytes a pixel) as a JPEG; the alpha channel is dropped. Throws
// std::runtime_error when the encoder fails. Safe on any thread.
QByteArray encodeJpeg(const QByteArray& rgba, int width, int height, int quality);

}  // namespace AvatarSpec

}  // namespace lyrette
