/*
 * Turns one font face into a subset composite font for a PDF file. Each glyph gets a two-byte code
 * in the order it is first printed, and the code is also its place in a TrueType program rebuilt
 * from the face's outlines, so the descendant font maps codes to glyphs directly. Kerning pairs
 * come from the face's kern table, and the text recorded for each code becomes a ToUnicode map.
 * write() must come after every code() call, because the subset, the widths and the map only hold
 * the codes handed out so far.
 */
#include "PdfFont.h"

#include "PdfFile.h"
#include "PdfSyntax.h"
#include "TrueTypeProgram.h"

#include <QtEndian>

namespace {

quint16 read16(const QByteArray &table, qsizetype at)
{
    // Reads a big-endian 16-bit value, giving 0 for any read past the table's end, so a truncated
    // table reads as zeros instead of overrunning.
    return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}

// The horizontal pairs of a kerning table (format 0 subtables), in ems.
QHash<quint32, double> kerningPairs(const QByteArray &kern, double unitsPerEm)
{
    QHash<quint32, double> pairs;
    // Only table version 0 is read; any other version, or a non-positive units-per-em, gives no
    // pairs.
    if (read16(kern, 0) != 0 || unitsPerEm <= 0)
        return pairs;
    const int tables = read16(kern, 2);
    qsizetype at = 4;
    for (int t = 0; t < tables && at + 6 <= kern.size(); ++t) {
        const int length = read16(kern, at + 2);
        const int coverage = read16(kern, at + 4);
        // Bit 0 (horizontal) must be set, bits 1 and 2 (minimum, cross-stream) must be clear, and
        // the high byte, the subtable format, must be 0.
        const bool horizontalFormat0 = (coverage & 0xFF07) == 0x0001;   // not cross-stream
        if (horizontalFormat0) {
            const int n = read16(kern, at + 6);
            for (int i = 0; i < n; ++i) {
                // The pairs start 14 bytes into a subtable, after its 6-byte header and the 8
                // bytes of pair count and search fields; each pair takes 6 bytes.
                const qsizetype pair = at + 14 + qsizetype(i) * 6;
                if (pair + 6 > kern.size())
                    break;
                const quint32 key = quint32(read16(kern, pair)) << 16 | read16(kern, pair + 2);
                // The value is a signed font-unit amount: -150 at 2048 units per em gives about
                // -0.073 em.
                pairs.insert(key, qint16(read16(kern, pair + 4)) / unitsPerEm);
            }
        }
        // A zero length would never move `at`, so the walk stops there.
        if (length <= 0)
            break;
        at += length;
    }
    return pairs;
}

// The PostScript name in a font's naming table, if it has one.
QString postScriptNameIn(const QByteArray &table)
{
    // The naming table holds a record count at byte 2 and the offset of its string storage at byte
    // 4; 12-byte records follow from byte 6.
    const int count = read16(table, 2);
    const int strings = read16(table, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = read16(table, record);
        const int nameId = read16(table, record + 6);
        const int length = read16(table, record + 8);
        const qsizetype at = strings + read16(table, record + 10);
        // Name ID 6 is the PostScript name; a record whose string would run past the table is
        // skipped.
        if (nameId != 6 || at + length > table.size())
            continue;
        QString name;
        // Platforms 0 and 3 store strings as UTF-16BE, read two bytes per character; any other
        // platform is read as single bytes.
        if (platform == 3 || platform == 0) {
            for (int k = 0; k + 1 < length; k += 2)
                name += QChar(read16(table, at + k));
        } else {
            name = QString::fromLatin1(table.constData() + at, length);
        }
        if (!name.isEmpty())
            return name;
    }
    return {};
}

QRawFont sizedAt(QRawFont face, double pixels)
{
    // At a pixel size of 2048 per em, one pixel is one unit of the TrueType program that write()
    // builds.
    face.setPixelSize(pixels);
    return face;
}

// Six capitals that set this file's subset of a font apart from other subsets of it.
QByteArray subsetTag(int number)
{
    QByteArray tag(6, 'A');
    // Writes the number in base 26 from the last letter: 27 gives "AAAABB" and 0 gives "AAAAAA".
    for (int i = 5; i >= 0 && number > 0; --i, number /= 26)
        tag[i] = char('A' + number % 26);
    return tag;
}

} // namespace

PdfFont::PdfFont(const QRawFont &face) : m_glyphs(sizedAt(face, kUnitsPerEm)), m_design(m_glyphs.font())
{
    m_ascent = m_design.ascent() / kUnitsPerEm;
    m_descent = m_design.descent() / kUnitsPerEm;
    m_kerning = kerningPairs(m_design.fontTable("kern"), m_design.unitsPerEm());
    // Code 0 is given to glyph 0 from the start, so the missing glyph always prints as code 0 and
    // needs no entry of its own.
    m_codeOfGlyph.assign(1, 0);
    m_glyphOfCode.push_back(0);
    m_textOfCode.emplace_back();
}

QString PdfFont::keyOf(const QRawFont &face)
{
    return face.familyName() + u'|' + face.styleName() + u'|' + QString::number(face.weight()) + u'|' +
           QString::number(int(face.style()));
}

double PdfFont::kerning(quint32 left, quint32 right) const
{
    // Pairs the face does not kern give 0.
    return m_kerning.value(left << 16 | right, 0.0);
}

quint16 PdfFont::code(quint32 glyph, QStringView text)
{
    if (glyph >= m_codeOfGlyph.size())
        m_codeOfGlyph.resize(size_t(glyph) + 1, 0);
    quint16 &code = m_codeOfGlyph[glyph];
    // A glyph not yet printed takes the next code. Once 0xFFFF codes exist, new glyphs keep code 0
    // and so print as the missing glyph.
    if (code == 0 && glyph != 0 && m_glyphOfCode.size() < 0xFFFF) {
        code = quint16(m_glyphOfCode.size());
        m_glyphOfCode.push_back(glyph);
        m_textOfCode.emplace_back();
    }
    // Only the first non-empty text is kept for a code; code 0 never gets text and so stays out of
    // the ToUnicode map.
    if (!text.isEmpty() && m_textOfCode[code].isEmpty() && code != 0)
        m_textOfCode[code] = text.toString();
    return code;
}

QChar PdfFont::characterOf(quint32 glyph)
{
    if (m_characterOfGlyph.isEmpty()) {
        // Every character of the basic plane the face has, once: the lowest one for each glyph.
        QString all;
        for (char32_t c = 0x20; c <= 0xFFFF; ++c)
            if (!QChar::isSurrogate(c))
                all += QChar(c);
        std::vector<quint32> glyphs(size_t(all.size()));
        int count = int(all.size());
        if (m_design.glyphIndexesForChars(all.constData(), int(all.size()), glyphs.data(), &count))
            for (int i = count - 1; i >= 0; --i)
                if (glyphs[size_t(i)] != 0)
                    m_characterOfGlyph.insert(glyphs[size_t(i)], all[i]);
        // The entry for glyph 0 makes the map non-empty, so the scan runs only once even if it
        // found nothing.
        m_characterOfGlyph.insert(0, QChar());   // looked for, even in a face without characters
    }
    return m_characterOfGlyph.value(glyph);
}

QString PdfFont::postScriptName() const
{
    const QString named = postScriptNameIn(m_design.fontTable("name"));
    if (!named.isEmpty())
        return named;
    // Without a PostScript name in the naming table, spaces are dropped from family and style: "My
    // Face" in "Semi Bold" gives "MyFace-SemiBold".
    QString family = m_design.familyName();
    family.remove(u' ');
    QString style = m_design.styleName();
    style.remove(u' ');
    return style.isEmpty() ? family : family + u'-' + style;
}

QByteArray PdfFont::toUnicode() const
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<size_t> known;
    for (size_t code = 1; code < m_textOfCode.size(); ++code)
        if (!m_textOfCode[code].isEmpty())
            known.push_back(code);
    // Entries go out in bfchar blocks of at most 100, the limit a CMap puts on one block.
    for (size_t start = 0; start < known.size(); start += 100) {
        const size_t end = std::min(known.size(), start + 100);
        out += QByteArray::number(qsizetype(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            out += '<';
            PdfSyntax::appendHex4(out, quint16(known[i]));
            out += "> <";
            for (const QChar c : m_textOfCode[known[i]])
                PdfSyntax::appendHex4(out, c.unicode());
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

void PdfFont::write(PdfFile &file, int fontObject)
{
    using PdfSyntax::number;
    const QString psName = postScriptName();
    TrueTypeProgram program(kUnitsPerEm, m_ascent * kUnitsPerEm, m_descent * kUnitsPerEm,
                            {m_design.familyName(), m_design.styleName(), psName});
    QByteArray widths = "[0 [";
    // The program takes glyphs in code order, so code N is glyph N of the subset, which is what
    // the identity CID-to-GID map relies on.
    for (size_t code = 0; code < m_glyphOfCode.size(); ++code) {
        const quint32 glyph = m_glyphOfCode[code];
        const double advance = m_glyphs.advance(glyph) / kUnitsPerEm;
        program.addGlyph(m_design.pathForGlyph(glyph), advance * kUnitsPerEm);
        // Widths run from CID 0 as one consecutive list, in thousandths of an em.
        widths += (code ? " " : "") + number(advance * 1000);
    }
    widths += "]]";
    const QByteArray fontProgram = program.build();
    const QRect box = program.boundingBox();
    const double toThousandths = 1000.0 / kUnitsPerEm;
    // The tag comes from the font's object number, so that each font in one file has its own tag.
    const QByteArray baseFont = "/" + subsetTag(fontObject) + "+" + PdfSyntax::nameChars(psName);
    const bool italic = m_design.style() != QFont::StyleNormal;

    const int programObject =
        file.addStream(fontProgram, "/Length1 " + QByteArray::number(fontProgram.size()) + "\n");
    const int descriptor = file.addObject(
        "<<\n/Type /FontDescriptor\n/FontName " + baseFont + "\n/Flags " + QByteArray(italic ? "68" : "4") +
        "\n/FontBBox [" + number(box.left() * toThousandths) + " " + number(box.top() * toThousandths) + " " +
        number(box.right() * toThousandths) + " " + number(box.bottom() * toThousandths) +
        "]\n/ItalicAngle " + QByteArray(italic ? "-12" : "0") + "\n/Ascent " + number(m_ascent * 1000) +
        "\n/Descent " + number(-m_descent * 1000) + "\n/CapHeight " + number(m_ascent * 1000) +
        "\n/StemV 80\n/FontFile2 " + QByteArray::number(programObject) + " 0 R\n>>");
    const int descendant = file.addObject(
        "<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont " + baseFont +
        "\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\n/FontDescriptor " +
        QByteArray::number(descriptor) + " 0 R\n/DW 0\n/W " + widths + "\n/CIDToGIDMap /Identity\n>>");
    const int unicode = file.addStream(toUnicode());
    // The font's own dictionary is written last, under the number reserved for it earlier, once
    // the objects it refers to have numbers.
    file.writeObject(fontObject, "<<\n/Type /Font\n/Subtype /Type0\n/BaseFont " + baseFont +
                                     "\n/Encoding /Identity-H\n/DescendantFonts [" +
                                     QByteArray::number(descendant) + " 0 R]\n/ToUnicode " +
                                     QByteArray::number(unicode) + " 0 R\n>>");
}
