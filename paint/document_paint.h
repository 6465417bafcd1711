// The order document's pages painted through Qt: into a PDF (QPdfWriter,
// fonts embedded) or onto a printer (QPrinter), the same page layout for
// both. Used by the desktop program and by the command line; needs
// QtGui only (a QGuiApplication, on the offscreen platform where there is
// no screen), never Widgets.
#pragma once

#include <QImage>
#include <string>

#include "orders/document_pages.h"

class QPagedPaintDevice;

namespace quendrik::paint {

// The document's font family: Liberation Sans (Debian package
// fonts-liberation, loaded from its files when the font database does not
// list it), else the desktop's sans-serif font.
QString DocumentFontFamily();

// The logo of `program_folder` + "logo60a.bmp"; a null image when it is
// missing or cannot be read.
QImage LoadLogo(const std::string& program_folder);

// Paints `pages` onto `device`, whose painting has not begun: page by
// page, from the paper's top left corner (the device's margins are set to
// 0, its page size to A4 portrait). False when the device cannot be
// painted on.
bool PaintDocument(QPagedPaintDevice& device, const DocumentPages& pages, const QImage& logo);

// The PDF of `pages` in `pdf`; false with a German reason in `error` when
// it cannot be made.
bool DocumentPdfBytes(const DocumentPages& pages, const QImage& logo, std::string& pdf,
                      std::string& error);

}  // namespace quendrik::paint
