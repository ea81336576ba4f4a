/*
 * Gathers the fonts and opacities pages draw with, handing out resource names as pages ask for
 * them and reserving each font's object number at first use, so pages can refer to it before it is
 * written. write() then writes every font and one dictionary naming them all; it has to come after
 * the last page, since each font's subset holds only the glyphs printed so far.
 */
#include "PdfResources.h"

#include "PdfFile.h"
#include "PdfFont.h"

#include <QFontMetricsF>
#include <QRawFont>

namespace {

QImage deviceAt(int dpi)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    // 1200 dots per inch over 0.0254 metres per inch gives 47244 dots per metre.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

} // namespace

PdfResources::PdfResources(PdfFile &file) : m_file(file), m_layoutDevice(deviceAt(kLayoutDpi)) {}

PdfResources::~PdfResources() = default;

const PdfResources::PrintFont &PdfResources::printFont(const QFont &font)
{
    return m_printFonts.find(font, [&] {
        const double size = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
        QFont sized = font;
        // A 12-point font becomes 0.72 points, which is 12 dots on the 1200-dpi layout device, so
        // a dot of the laid-out text is a point of the page.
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
    // Names count the faces: the third face is "/F3".
    const QByteArray name = "/F" + QByteArray::number(qsizetype(m_fonts.size()));
    m_faces.emplace_back(m_file.reserve(), std::make_unique<Face>(Face{m_fonts.back().get(), name}));
    m_faceByKey.insert(key, m_faces.back().second.get());
    return *m_faces.back().second;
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
        // Writing a font also writes its program, descriptor and ToUnicode objects, under numbers
        // reserved at that moment.
        face->font->write(m_file, object);
        fonts += face->name + " " + QByteArray::number(object) + " 0 R\n";
    }
    QByteArray states;
    for (auto it = m_opacities.cbegin(); it != m_opacities.cend(); ++it) {
        // The alpha becomes a fraction to three decimals: 128 gives 0.502, used for both fill (ca)
        // and stroke (CA).
        const QByteArray a = QByteArray::number(it.key() / 255.0, 'f', 3);
        states += it.value() + " << /Type /ExtGState /ca " + a + " /CA " + a + " >>\n";
    }
    QByteArray dictionary = "<<\n/ProcSet [/PDF /Text]\n";
    if (!fonts.isEmpty())
        dictionary += "/Font <<\n" + fonts + ">>\n";
    if (!states.isEmpty())
        dictionary += "/ExtGState <<\n" + states + ">>\n";
    m_file.writeObject(number, dictionary + ">>");
}
