#include "PdfResources.h"

#include "PdfFile.h"
#include "PdfFont.h"

#include <QFontMetricsF>
#include <QRawFont>

namespace {

QImage deviceAt(int dpi)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

// The image's samples as a PDF image holds them: rows of RGB bytes, and its opacity as rows of
// grey bytes when it has any.
std::pair<QByteArray, QByteArray> samplesOf(const QImage &image)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage rgba = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int w = rgba.width();
    const int h = rgba.height();
    QByteArray rgb;
    QByteArray opacity;
    rgb.reserve(qsizetype(w) * h * 3);
    if (alpha)
        opacity.reserve(qsizetype(w) * h);
    for (int y = 0; y < h; ++y) {
        const char *row = reinterpret_cast<const char *>(rgba.constScanLine(y));
        if (!alpha) {
            rgb.append(row, qsizetype(w) * 3);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            rgb.append(row + x * 4, 3);
            opacity += row[x * 4 + 3];
        }
    }
    return {rgb, opacity};
}

} // namespace

PdfResources::PdfResources(PdfFile &file) : m_file(file), m_layoutDevice(deviceAt(kLayoutDpi)) {}

PdfResources::~PdfResources() = default;

const PdfResources::PrintFont &PdfResources::printFont(const QFont &font)
{
    return m_printFonts.find(font, [&] {
        const double size = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
        QFont sized = font;
        sized.setPointSizeF(size * 72.0 / kLayoutDpi);
        const QFont device(sized, &m_layoutDevice);
        const double ascent = QFontMetricsF(device, &m_layoutDevice).ascent();
        return PrintFont{&face(QRawFont::fromFont(font)), size, ascent, device};
    });
}

const PdfResources::Face &PdfResources::face(const QRawFont &raw)
{
    const QString key = PdfFont::keyOf(raw);
    if (Face *known = m_faceByKey.value(key))
        return *known;
    m_fonts.push_back(std::make_unique<PdfFont>(raw));
    const QByteArray name = "/F" + QByteArray::number(qsizetype(m_fonts.size()));
    m_faces.emplace_back(m_file.reserve(), std::make_unique<Face>(Face{m_fonts.back().get(), name}));
    m_faceByKey.insert(key, m_faces.back().second.get());
    return *m_faces.back().second;
}

QByteArray PdfResources::image(const QImage &image)
{
    const auto known = m_images.constFind(image.cacheKey());
    if (known != m_images.constEnd())
        return known->first;
    const auto [rgb, opacity] = samplesOf(image);
    const QByteArray size = "/Width " + QByteArray::number(image.width()) + "\n/Height " +
                            QByteArray::number(image.height()) + "\n/BitsPerComponent 8\n/Interpolate true\n";
    QByteArray entries = "/Type /XObject\n/Subtype /Image\n" + size + "/ColorSpace /DeviceRGB\n";
    if (!opacity.isEmpty()) {
        const int mask =
            m_file.addStream(opacity, "/Type /XObject\n/Subtype /Image\n" + size + "/ColorSpace /DeviceGray\n");
        entries += "/SMask " + QByteArray::number(mask) + " 0 R\n";
    }
    const int object = m_file.addStream(rgb, entries);
    const QByteArray name = "/Im" + QByteArray::number(m_images.size() + 1);
    m_images.insert(image.cacheKey(), {name, object});
    return name;
}

QByteArray PdfResources::opacity(int alpha)
{
    QByteArray &name = m_opacities[alpha];
    if (name.isEmpty())
        name = "/A" + QByteArray::number(alpha);
    return name;
}

void PdfResources::write(int number)
{
    QByteArray fonts;
    for (const auto &[object, face] : m_faces) {
        face->font->write(m_file, object);
        fonts += face->name + " " + QByteArray::number(object) + " 0 R\n";
    }
    QByteArray images;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it)
        images += it->first + " " + QByteArray::number(it->second) + " 0 R\n";
    QByteArray states;
    for (auto it = m_opacities.cbegin(); it != m_opacities.cend(); ++it) {
        const QByteArray a = QByteArray::number(it.key() / 255.0, 'f', 3);
        states += it.value() + " << /Type /ExtGState /ca " + a + " /CA " + a + " >>\n";
    }
    QByteArray dictionary = "<<\n/ProcSet [/PDF /Text /ImageB /ImageC]\n";
    if (!fonts.isEmpty())
        dictionary += "/Font <<\n" + fonts + ">>\n";
    if (!images.isEmpty())
        dictionary += "/XObject <<\n" + images + ">>\n";
    if (!states.isEmpty())
        dictionary += "/ExtGState <<\n" + states + ">>\n";
    m_file.writeObject(number, dictionary + ">>");
}
