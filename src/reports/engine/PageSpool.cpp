/*
 * Writes each laid-out page to a temporary file as a length-prefixed zlib block and reads it back
 * by number. addPage encodes the page, appends it after the last block and records the new end, so
 * m_offsets always holds one entry more than there are pages. pageAt serves a page from a small
 * most-recently-used cache, or reads and decodes its block. Fonts are not written out: each text
 * stores an index into m_fonts, which encode fills and decode looks up, so only the spool that
 * wrote a block can decode it.
 */
#include "PageSpool.h"

#include "ReportError.h"

#include <QDataStream>
#include <QDir>

namespace {

enum class Kind : quint8 { Text, Line, Rect };

QString spoolTemplate() { return QDir(QDir::tempPath()).filePath(QStringLiteral("vellomar-pages-XXXXXX")); }

} // namespace

PageSpool::PageSpool(ReportHeading heading) : m_heading(std::move(heading)), m_file(spoolTemplate())
{
    if (!m_file.open())
        throw ReportError(QStringLiteral("The report's pages cannot be kept in a temporary file in "
                                         "%1: %2")
                              .arg(QDir::toNativeSeparators(QDir::tempPath()), m_file.errorString()));
}

PageSpool::~PageSpool() = default;

// Equal fonts on any page share one index, and that index is what the block stores in place of the
// font.
quint16 PageSpool::fontIndex(const QFont &font)
{
    // A report uses a handful of fonts; the one used last is the likeliest.
    for (size_t i = m_fonts.size(); i-- > 0;)
        if (m_fonts[i] == font)
            return quint16(i);
    m_fonts.push_back(font);
    return quint16(m_fonts.size() - 1);
}

QByteArray PageSpool::encode(const RenderedPage &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Stream layout: the page size, the primitive count, then for each primitive a Kind tag and
    // its fields; decode must read them in exactly this order.
    out << page.size() << quint32(page.items().size());
    for (const PagePrimitive &primitive : page.items()) {
        if (const auto *text = std::get_if<TextItem>(&primitive)) {
            // Most texts print on the one line they are.
            const bool oneLine = text->lines.size() == 1 && text->lines.front() == text->text;
            out << quint8(Kind::Text) << text->box << text->text << oneLine;
            if (!oneLine)
                out << text->lines;
            out << text->lineHeight << fontIndex(text->font) << text->colour
                << quint32(text->alignment.toInt());
        } else if (const auto *line = std::get_if<LineItem>(&primitive)) {
            out << quint8(Kind::Line) << line->line << line->colour << line->width;
        } else if (const auto *rect = std::get_if<RectItem>(&primitive)) {
            out << quint8(Kind::Rect) << rect->box << rect->lineColour << rect->lineWidth << rect->fill;
        }
    }
    // As qCompress() writes it, for qUncompress() to read: the length, then the zlib stream.
    const QByteArray packed = m_deflater.deflate(bytes);
    if (packed.isEmpty())
        throw ReportError(QStringLiteral("A page of the report could not be compressed."));
    const quint32 length = quint32(bytes.size());
    // qUncompress expects the uncompressed length as four big-endian bytes ahead of the zlib data;
    // 300 bytes gives 00 00 01 2C.
    const char prefix[4] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
    return QByteArray(prefix, 4) + packed;
}

RenderedPage PageSpool::decode(const QByteArray &compressed) const
{
    const QByteArray bytes = qUncompress(compressed);
    QDataStream in(bytes);
    QSizeF size;
    quint32 count = 0;
    in >> size >> count;
    std::vector<PagePrimitive> items;
    items.reserve(count);
    // Stops at the first failed read, so a damaged block ends the loop instead of filling items
    // with defaults.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint8 kind = 0;
        in >> kind;
        switch (Kind(kind)) {
        case Kind::Text: {
            TextItem text;
            bool oneLine = false;
            quint16 font = 0;
            quint32 alignment = 0;
            in >> text.box >> text.text >> oneLine;
            if (oneLine)
                text.lines = QStringList{text.text};
            else
                in >> text.lines;
            in >> text.lineHeight >> font >> text.colour >> alignment;
            // A font index means something only against this spool's m_fonts; one past its end
            // marks the stream corrupt.
            if (font >= m_fonts.size())
                in.setStatus(QDataStream::ReadCorruptData);
            else
                text.font = m_fonts[font];
            text.alignment = Qt::Alignment(int(alignment));
            items.emplace_back(std::move(text));
            break;
        }
        case Kind::Line: {
            LineItem line;
            in >> line.line >> line.colour >> line.width;
            items.emplace_back(line);
            break;
        }
        case Kind::Rect: {
            RectItem rect;
            in >> rect.box >> rect.lineColour >> rect.lineWidth >> rect.fill;
            items.emplace_back(rect);
            break;
        }
        default:
            in.setStatus(QDataStream::ReadCorruptData);
        }
    }
    // qUncompress gives an empty array when it cannot inflate; that, a bad tag or a bad font index
    // becomes a ReportError instead of a partial page.
    if (bytes.isEmpty() || in.status() != QDataStream::Ok)
        throw ReportError(QStringLiteral("A page of the report could not be read back from %1.")
                              .arg(QDir::toNativeSeparators(m_file.fileName())));
    return RenderedPage(size, std::move(items));
}

void PageSpool::addPage(RenderedPage page)
{
    const QByteArray bytes = encode(page);
    // Seeks to the end of the last page every time, because pageAt may have left the file position
    // anywhere.
    if (!m_file.seek(m_offsets.back()) || m_file.write(bytes) != bytes.size())
        throw ReportError(QStringLiteral("The report's pages cannot be written to %1: %2")
                              .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    // With pages of 100 and 80 bytes m_offsets becomes {0, 100, 180}: page index 1 starts at 100
    // and is 180 - 100 = 80 bytes long.
    m_offsets.push_back(m_offsets.back() + bytes.size());
}

std::shared_ptr<const RenderedPage> PageSpool::pageAt(int index) const
{
    if (index < 0 || index >= pageCount())
        throw ReportError(QStringLiteral("The report has no page %1.").arg(index + 1));
    // On a hit the entry moves to the front, so the back of the deque is always the page used
    // longest ago.
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if (it->first == index) {
            auto page = it->second;
            m_cache.erase(it);
            m_cache.emplace_front(index, page);
            return page;
        }
    const qint64 start = m_offsets[size_t(index)];
    const qint64 length = m_offsets[size_t(index) + 1] - start;
    QByteArray bytes;
    // Flushes first, so bytes addPage left buffered are read back from the file; a failed flush or
    // seek leaves bytes empty and ends in the error below.
    if (m_file.flush() && m_file.seek(start))
        bytes = m_file.read(length);
    if (bytes.size() != length)
        throw ReportError(QStringLiteral("A page of the report could not be read back from %1: %2")
                              .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
    auto page = std::make_shared<const RenderedPage>(decode(bytes));
    m_cache.emplace_front(index, page);
    // Keeps at most kCachedPages decoded pages; a page dropped here stays alive for any caller
    // still holding its shared pointer.
    if (m_cache.size() > kCachedPages)
        m_cache.pop_back();
    return page;
}
