// An invite's QR code drawn into a 320 px image: the app's code (one even-odd path of merged
// runs, rounded eyes, paper, and the letter's disc) against a bare QPainter drawing of the
// same symbol, one square per dark module, in the same run. Also the encoding of a link.
#include "core/app/theme/app_palette.h"
#include "features/invites/screen/qr_grid.h"
#include "features/invites/views/invite_qr_code.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace lyrette;

namespace {

const QString link = QStringLiteral("https://lyrette.app/i/k3J9-xQ2w");
constexpr int side = 320;

void BM_InviteQrEncode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(QrSymbol::encode(link));
}
BENCHMARK(BM_InviteQrEncode);

void BM_InviteQrCodeDraw(benchmark::State& state) {
  const auto symbol = QrSymbol::encode(link);
  const bool hasLetter = state.range(0) != 0;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    InviteQrCode::draw(painter, AppPalette::paper(Brightness::light), symbol, side, hasLetter,
                       QStringLiteral("joy"));
  }
}
BENCHMARK(BM_InviteQrCodeDraw)->Arg(0)->Arg(1)->ArgNames({"letter"});

// The bare Qt equivalent: white paper, one black square per dark module.
void BM_BareQrSquares(benchmark::State& state) {
  const auto symbol = QrSymbol::encode(link);
  const int n = symbol->size();
  const double m = double(side) / (n + 8);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, side, side), Qt::white);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (symbol->dark(i, j)) painter.fillRect(QRectF((j + 4) * m, (i + 4) * m, m, m), Qt::black);
      }
    }
  }
}
BENCHMARK(BM_BareQrSquares);

}  // namespace

BENCHMARK_MAIN();
