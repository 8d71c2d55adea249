// Build tool: renders the content's SVG pictures to PNG.
//   torvex-svg2png OUTDIR picture.svg...   writes OUTDIR/picture.png for each, at the SVG's size.

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exits with 2 on a usage error and with 1 at the first SVG that cannot be read or PNG that cannot
// be written. PNGs already written before such a failure stay on disk.
int main(int argc, char** argv) {
  // Selecting the offscreen platform before QGuiApplication is built lets the tool run with no
  // display. Set after construction, it would have no effect.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: torvex-svg2png OUTDIR picture.svg...\n");
    return 2;
  }
  const QString outDir = args[1];
  for (qsizetype i = 2; i < args.size(); ++i) {
    QSvgRenderer svg(args[i]);
    if (!svg.isValid()) {
      std::fprintf(stderr, "torvex-svg2png: cannot read %s\n", qPrintable(args[i]));
      return 1;
    }
    // The image takes the SVG's own default size and starts fully transparent, so areas the
    // drawing leaves unpainted stay clear in the PNG.
    QImage image(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    // completeBaseName drops only the last suffix. For example, OUTDIR plus maps.v2.svg gives
    // OUTDIR/maps.v2.png.
    const QString out = outDir + QLatin1Char('/') + QFileInfo(args[i]).completeBaseName() + QStringLiteral(".png");
    if (!image.save(out, "PNG")) {
      std::fprintf(stderr, "torvex-svg2png: cannot write %s\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
