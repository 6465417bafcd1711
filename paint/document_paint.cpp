/*
 * Paints laid-out pages with QPainter onto a paged Qt device, and can collect the result as PDF
 * bytes in memory. DocumentPdfBytes sets up a PDF writer over a buffer and hands it to
 * PaintDocument, which maps tenths of a millimetre to device pixels and then sends each item to
 * the text, rule or logo drawing. Item positions, widths and font pixel sizes all count in that
 * one unit, so the drawing helpers depend on the transform being set first.
 */
#include "paint/document_paint.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace quendrik::paint {

namespace {

constexpr const char* kFontFamily = "Liberation Sans";
// Both faces are loaded so that the bold styles get a real bold cut and not a synthesised one.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
constexpr const char* kLogoFile = "logo60a.bmp";
// The layout's unit is a tenth of a millimetre: 254 of them to the inch.
constexpr double kUnitsPerInch = 254.0;
constexpr double kSmallestFit = 0.5;  // a text is made at most this much smaller to fit

QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The font of a text item, its size in layout units.
QFont ItemFont(const QString& family, ItemStyle style) {
  QFont font(family);
  font.setStyleStrategy(QFont::PreferOutline);
  // Without hinting, glyph widths are not rounded to a device's pixel grid, so line widths agree
  // between printer and PDF.
  font.setHintingPreference(QFont::PreferNoHinting);
  switch (style) {
    case ItemStyle::Normal:
      font.setPixelSize(34);
      break;
    case ItemStyle::Bold:
      font.setPixelSize(34);
      font.setBold(true);
      break;
    case ItemStyle::Title:
      font.setPixelSize(62);
      font.setBold(true);
      break;
    case ItemStyle::Small:
      font.setPixelSize(28);
      break;
  }
  return font;
}

void PaintText(QPainter& painter, const QString& family, const PageItem& item) {
  QFont font = ItemFont(family, item.style);
  const QString text = Q(item.text);
  const QFontMetricsF full(font);
  const double wanted = full.horizontalAdvance(text);
  double shift = 0;  // downwards, in layout units
  if (wanted > item.width && wanted > 0) {
    // Smaller rather than cut: the whole text stays on the page, on the
    // line its neighbours stand on (centred, a smaller text would stand
    // higher than the descriptions beside it).
    const double factor = std::max(kSmallestFit, item.width / wanted);
    // An item 200 wide with text of 250 gives 0.8, so size 34 becomes 27 (27.2 cut down). Text of
    // 500 stops at 0.5 and size 17; what still sticks out is drawn because of TextDontClip.
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor)));
    const QFontMetricsF small(font);
    // Vertical centring puts the baseline at (box height - font height) / 2 + ascent; this is the
    // full font's baseline minus the small one's. Heights 40 and 20 with ascents 31 and 15.5 give
    // -10 + 15.5 = 5.5 downwards.
    shift = (small.height() - full.height()) / 2 + full.ascent() - small.ascent();
  }
  painter.setFont(font);
  const Qt::Alignment horizontal = item.align == ItemAlign::Right    ? Qt::AlignRight
                                   : item.align == ItemAlign::Centre ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft;
  painter.drawText(QRectF(item.x, item.y + shift, item.width, item.height),
                   horizontal | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, text);
}

void PaintLogo(QPainter& painter, const QImage& logo, const PageItem& item) {
  if (logo.isNull() || logo.width() <= 0 || logo.height() <= 0) return;
  QSizeF size(logo.width(), logo.height());
  // Fits the box in either direction: a 400 x 100 logo in a 300 x 150 box becomes 300 x 75, at the
  // box's top.
  size.scale(item.width, item.height, Qt::KeepAspectRatio);
  const double x = item.align == ItemAlign::Right ? item.x + item.width - size.width() : item.x;
  painter.drawImage(QRectF(x, item.y, size.width(), size.height()), logo);
}

}  // namespace

QString DocumentFontFamily() {
  if (QFontDatabase::families().contains(kFontFamily)) return kFontFamily;
  for (const char* file : kFontFiles) {
    if (QFileInfo::exists(file)) QFontDatabase::addApplicationFont(file);
  }
  // Asks again because the files may be absent or fail to load.
  if (QFontDatabase::families().contains(kFontFamily)) return kFontFamily;
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// The name is appended directly, so the folder must end with "/".
QImage LoadLogo(const std::string& program_folder) { return QImage(Q(program_folder + kLogoFile)); }

bool PaintDocument(QPagedPaintDevice& device, const DocumentPages& pages, const QImage& logo) {
  device.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QString family = DocumentFontFamily();
  // From layout units to the device's own, from the paper's corner.
  const QRect paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
  const QRect paintable = device.pageLayout().paintRectPixels(device.logicalDpiX());
  // The painter's origin is the paintable corner, so a device that keeps a margin needs a shift
  // back to the paper's corner. It comes before the scaling because it is in device pixels.
  painter.translate(paper.left() - paintable.left(), paper.top() - paintable.top());
  painter.scale(device.logicalDpiX() / kUnitsPerInch, device.logicalDpiY() / kUnitsPerInch);
  painter.setPen(Qt::black);
  bool first = true;
  for (const DocumentPage& page : pages.pages) {
    // begin() has already opened the first page; a new one is needed only from the second on.
    if (!first && !device.newPage()) return false;
    first = false;
    for (const PageItem& item : page.items) {
      switch (item.kind) {
        case ItemKind::Text:
          PaintText(painter, family, item);
          break;
        case ItemKind::Rule:
          painter.fillRect(QRectF(item.x, item.y, item.width, item.height), Qt::black);
          break;
        case ItemKind::Logo:
          PaintLogo(painter, logo, item);
          break;
      }
    }
  }
  return painter.end();
}

bool DocumentPdfBytes(const DocumentPages& pages, const QImage& logo, std::string& pdf,
                      std::string& error) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    // At 254 dots per inch the scale in PaintDocument is 1.
    writer.setResolution(static_cast<int>(kUnitsPerInch));
    writer.setTitle(Q(pages.title));
    writer.setCreator("Quendrik Preisliste");
    if (!PaintDocument(writer, pages, logo)) {
      error = "Das PDF kann nicht erstellt werden.";
      return false;
    }
  }
  const QByteArray& bytes = buffer.data();
  pdf.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (pdf.empty()) {
    error = "Das PDF kann nicht erstellt werden.";
    return false;
  }
  return true;
}

}  // namespace quendrik::paint
