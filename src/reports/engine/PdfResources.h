#pragma once

#include "RecentlyUsed.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <memory>
#include <vector>

class PdfFile;
class PdfFont;
class QRawFont;

// The fonts and opacities the pages of a PDF file draw with. Every page names them
// through one resource dictionary, written at the end together with the fonts, whose programs
// then hold just the glyphs the pages printed.
class PdfResources
{
public:
    explicit PdfResources(PdfFile &file);
    ~PdfResources();
    PdfResources(const PdfResources &) = delete;
    PdfResources &operator=(const PdfResources &) = delete;

    struct Face
    {
        PdfFont *font;
        QByteArray name;   // "/F1"
    };
    // The face a font prints its own characters with, its size in points, and the font as Qt
    // lays text out in it for a device of kLayoutDpi dots per inch painted in points: a dot of
    // that font is a point. Its ascent places the baseline where Qt's own PDF output put it.
    struct PrintFont
    {
        const Face *face;
        double size;
        double ascent;
        QFont device;
    };

    const PrintFont &printFont(const QFont &font);
    // The face of a raw font (one that laying out a text chose), whatever its size.
    const Face &face(const QRawFont &raw);
    // The graphics state that paints with that opacity (1 to 254).
    QByteArray opacity(int alpha);
    // The device texts that need laying out are laid out on, at this many dots per inch.
    static constexpr int kLayoutDpi = 1200;
    const QImage &layoutDevice() const { return m_layoutDevice; }

    // The fonts' objects, and the dictionary as object `number`.
    void write(int number);

private:
    PdfFile &m_file;
    QImage m_layoutDevice;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    std::vector<std::pair<int, std::unique_ptr<Face>>> m_faces;   // with the font's object
    QHash<QString, Face *> m_faceByKey;
    RecentlyUsed<QFont, PrintFont> m_printFonts;
    QHash<int, QByteArray> m_opacities;
};
