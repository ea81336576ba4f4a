/*
 * Reads a PDF with plain byte searches instead of a full parser, and depends on the writer's exact
 * spacing, such as "N 0 obj\n" and "stream\n". The constructor walks the cross-reference table
 * from startxref and records each object's byte offset, and every later lookup goes through those
 * offsets. pages() follows the trailer's /Root to the catalog's /Pages node and descends the /Kids
 * tree. fonts() and characters() turn a page's font resources into maps from codes to text.
 * texts() hands those maps and the page height to a small Interpreter, which scans the page's
 * content stream and records a Text for each string shown and for each marked span.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QtEndian>
#include <map>
#include <optional>
#include <vector>

// Reads back enough of a PDF file written by the report engine to check it without tools the
// machine may lack: the cross-reference table against the objects, the pages, and the texts each
// page shows (decoded through the fonts' character maps, or their marked actual text).
class PdfReader
{
public:
    // One string a page shows and how it was drawn; texts() returns them in content-stream order,
    // and a marked span counts once, at its end marker.
    struct Text
    {
        QString text;
        QPointF origin;       // where the first glyph sits on the baseline, y from the page's top
        QByteArray font;      // the resource name, "/F1"
        // The size the last Tf set, in text space units; it is zero before any Tf.
        double size = 0;
        bool clipped = false; // drawn inside a clip
        bool marked = false;  // the text comes with its glyphs rather than from them
    };

    // The table is read here, so problem() and every lookup work right after construction.
    explicit PdfReader(const QByteArray &file) : m_file(file) { readTable(); }

    // Empty when every object the table lists starts where it says, else what is wrong.
    QString problem() const { return m_problem; }

    // The page objects in order, from the whole tree of page nodes.
    std::vector<int> pages() const
    {
        std::vector<int> out;
        // The trailer's /Root leads to the catalog, whose /Pages entry is the root of the page
        // tree.
        const QByteArray catalog = object(reference(trailer(), "/Root"));
        addPages(reference(catalog, "/Pages"), out);
        return out;
    }

    QSizeF pageSize(int page) const
    {
        // Only media boxes that start at 0 0 match; a page without one gives 0 × 0, because empty
        // captures convert to 0.
        const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
        const auto m = box.match(QString::fromLatin1(object(page)));
        return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }

    // The dictionary of an object (up to its stream, if it has one).
    QByteArray object(int number) const
    {
        const auto it = m_offsets.find(number);
        if (it == m_offsets.end())
            return {};
        // Skips the five characters of " obj\n" so the result starts at the dictionary; a number
        // missing from the table gives an empty array.
        const qsizetype start = m_file.indexOf(" obj\n", it->second) + 5;
        const qsizetype end = m_file.indexOf("endobj", start);
        const qsizetype stream = m_file.indexOf("stream\n", start);
        // A "stream" keyword found past endobj belongs to a later object, so the cut stops at
        // endobj in that case.
        return m_file.mid(start, (stream >= 0 && stream < end ? stream : end) - start);
    }

    // The stream of an object, inflated.
    QByteArray stream(int number) const
    {
        const QByteArray dictionary = object(number);
        const auto it = m_offsets.find(number);
        // Skips the seven characters of "stream\n" to reach the first data byte; the dictionary's
        // /Length says how many bytes follow.
        const qsizetype data = m_file.indexOf("stream\n", it->second) + 7;
        const int length = QRegularExpression(QStringLiteral("/Length (\\d+)"))
                               .match(QString::fromLatin1(dictionary))
                               .captured(1)
                               .toInt();
        // qUncompress expects the inflated size as four big-endian bytes in front of the zlib
        // data; four times the packed length is put there.
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(quint32(length) * 4, packed.data());   // a first guess at the size
        packed += m_file.mid(data, length);
        // A stream without /FlateDecode is returned exactly as stored.
        return dictionary.contains("/FlateDecode") ? qUncompress(packed) : m_file.mid(data, length);
    }

    // The object a dictionary entry refers to ("/Key N 0 R"); 0 when there is none.
    static int reference(const QByteArray &dictionary, const char *key)
    {
        // The key is escaped so it matches literally, and only generation-0 references match. A
        // missing entry leaves the capture empty, which toInt turns into 0, and object(0) is empty
        // because the table is recorded from object 1.
        const QRegularExpression ref(QRegularExpression::escape(QLatin1String(key)) +
                                     QStringLiteral("\\s*(\\d+) 0 R"));
        return ref.match(QString::fromLatin1(dictionary)).captured(1).toInt();
    }

    // The fonts a page names, by resource name: the object of each.
    std::map<QByteArray, int> fonts(int page) const
    {
        std::map<QByteArray, int> out;
        const QByteArray resources = object(reference(object(page), "/Resources"));
        // Only entries inside the page's "/Font <<" dictionary are scanned, up to its first ">>".
        const qsizetype at = resources.indexOf("/Font <<");
        const QByteArray list = resources.mid(at, resources.indexOf(">>", at) - at);
        const QRegularExpression entry(QStringLiteral("(/F\\d+) (\\d+) 0 R"));
        for (const auto &m : entry.globalMatch(QString::fromLatin1(list)))
            out[m.captured(1).toLatin1()] = m.captured(2).toInt();
        return out;
    }

    // What each code of a font stands for, from its character map.
    QHash<quint16, QString> characters(int font) const
    {
        QHash<quint16, QString> out;
        const QByteArray map = stream(reference(object(font), "/ToUnicode"));
        // Each pair maps a four-digit hex code to one or more UTF-16 units of four hex digits
        // each; for example, "<0003> <00410042>" maps code 3 to "AB".
        const QRegularExpression pair(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]+)>"));
        for (const auto &m : pair.globalMatch(QString::fromLatin1(map))) {
            QString text;
            const QString hex = m.captured(2);
            // A trailing group shorter than four digits is dropped.
            for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                text += QChar(hex.mid(i, 4).toUShort(nullptr, 16));
            out.insert(m.captured(1).toUShort(nullptr, 16), text);
        }
        return out;
    }

    std::vector<Text> texts(int page) const
    {
        // Builds one map per font resource name, all before the content is run.
        std::map<QByteArray, QHash<quint16, QString>> maps;
        for (const auto &[name, font] : fonts(page))
            maps[name] = characters(font);
        // PDF y grows upward from the bottom, so the page height is needed to give origins
        // measured from the top.
        const double height = pageSize(page).height();
        std::vector<Text> out;
        Interpreter run(out, maps, height);
        run.content(stream(reference(object(page), "/Contents")));
        return out;
    }

private:
    void addPages(int node, std::vector<int> &out) const
    {
        // The node's /Kids array is cut out up to its first ']' and scanned for "N 0 R"
        // references.
        const QByteArray kids = object(node);
        const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
        const qsizetype open = kids.indexOf("/Kids [");
        const QByteArray list = kids.mid(open, kids.indexOf(']', open) - open);
        for (const auto &m : ref.globalMatch(QString::fromLatin1(list))) {
            const int kid = m.captured(1).toInt();
            // A kid whose dictionary says /Type /Pages is an inner node and is walked at once, so
            // leaves come out depth first in document order.
            if (object(kid).contains("/Type /Pages"))
                addPages(kid, out);
            else
                out.push_back(kid);
        }
    }

    // Runs from the last "trailer" keyword to the end of the file, so reference() reads the final
    // trailer's /Root.
    QByteArray trailer() const { return m_file.mid(m_file.lastIndexOf("trailer")); }

    void readTable()
    {
        const qsizetype start = m_file.lastIndexOf("startxref\n");
        if (!m_file.startsWith("%PDF-") || start < 0) {
            m_problem = QStringLiteral("no PDF header or no cross-reference table");
            return;
        }
        // The number on the line after "startxref\n" (ten characters) is the byte offset of the
        // table.
        const qsizetype table = m_file.mid(start + 10, 20).split('\n').first().toLongLong();
        if (m_file.mid(table, 5) != "xref\n") {
            m_problem = QStringLiteral("startxref does not point at the table");
            return;
        }
        // The subsection header "0 N" gives the entry count N, and the entries start on the next
        // line.
        const QList<QByteArray> head = m_file.mid(table + 5, 40).split('\n').first().split(' ');
        const int count = head.value(1).toInt();
        const qsizetype entries = m_file.indexOf('\n', table + 5) + 1;
        // Entry 0 is the head of the free list and has no object, so checking starts at 1. Each
        // entry is 20 bytes, and its first ten digits are the offset.
        for (int i = 1; i < count; ++i) {
            const QByteArray entry = m_file.mid(entries + qsizetype(i) * 20, 20);
            const qsizetype offset = entry.left(10).toLongLong();
            // Only the first mismatch is reported, but every offset is still recorded for lookups.
            if (!m_file.mid(offset).startsWith(QByteArray::number(i) + " 0 obj\n") && m_problem.isEmpty())
                m_problem = QStringLiteral("object %1 is not at %2").arg(i).arg(offset);
            m_offsets[i] = offset;
        }
    }

    // Runs a content stream, noting the texts it shows.
    struct Interpreter
    {
        // Holds references to the caller's vector and maps, so both must outlive the interpreter.
        Interpreter(std::vector<Text> &texts, std::map<QByteArray, QHash<quint16, QString>> &fontMaps, double pageHeight)
            : out(texts), maps(fontMaps), height(pageHeight)
        {
        }

        std::vector<Text> &out;
        std::map<QByteArray, QHash<quint16, QString>> &maps;
        double height;
        // The origin of the current text line, moved by Td since the last BT, in PDF coordinates.
        QPointF line;
        QByteArray font;
        double size = 0;
        // One flag per graphics state, starting with a single unclipped state.
        std::vector<bool> clips{false};   // by graphics state: whether a clip is set
        // Set by BDC when the span carries actual text; while it is set, shows add no Text of
        // their own.
        std::optional<Text> marked;       // inside a span of actual text

        void show(const QList<QByteArray> &strings)
        {
            // With a page height of 842 and a line at y 800, the origin's y is 42.
            Text t{QString(), QPointF(line.x(), height - line.y()), font, size, clips.back()};
            for (const QByteArray &hex : strings) {
                const QByteArray bytes = QByteArray::fromHex(hex);
                // Each pair of bytes is a big-endian 16-bit code looked up in the current font's
                // map. Missing codes give "?", and a lone last byte is dropped. maps[font] creates
                // an empty map for an unknown name, so every code in that font gives "?".
                for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                    t.text += maps[font].value(quint16(quint8(bytes[i]) << 8 | quint8(bytes[i + 1])), QStringLiteral("?"));
            }
            if (marked) {
                // The first show inside a span supplies its position, font, size and clip; later
                // shows in the same span change nothing.
                if (marked->font.isEmpty()) {
                    marked->origin = t.origin;
                    marked->font = font;
                    marked->size = size;
                    marked->clipped = t.clipped;
                }
                return;
            }
            out.push_back(t);
        }

        void content(const QByteArray &data)
        {
            QList<QByteArray> operands;
            // These stay set until the next string or array replaces them; Tj and TJ use whatever
            // is held at that point.
            QList<QByteArray> strings;   // of the last string or array of strings
            for (qsizetype i = 0; i < data.size();) {
                const char c = data[i];
                if (c == ' ' || c == '\n' || c == '\r') {
                    ++i;
                } else if (c == '<' && data.mid(i, 2) == "<<") {
                    const qsizetype end = data.indexOf(">>", i);
                    operands << data.mid(i, end + 2 - i);
                    i = end + 2;
                } else if (c == '<') {
                    const qsizetype end = data.indexOf('>', i);
                    strings = {data.mid(i + 1, end - i - 1)};
                    i = end + 1;
                } else if (c == '[') {
                    const qsizetype end = data.indexOf(']', i);
                    strings.clear();
                    const QByteArray array = data.mid(i + 1, end - i - 1);
                    // Keeps only the array's hex strings; the kerning numbers between them are
                    // skipped.
                    for (qsizetype a = array.indexOf('<'); a >= 0; a = array.indexOf('<', a + 1))
                        strings << array.mid(a + 1, array.indexOf('>', a) - a - 1);
                    i = end + 1;
                } else {
                    qsizetype end = i;
                    // A bare token ends at a space, a newline, or the start of a string or array.
                    while (end < data.size() && data[end] != ' ' && data[end] != '\n' && data[end] != '<' &&
                           data[end] != '[')
                        ++end;
                    const QByteArray token = data.mid(i, end - i);
                    i = end;
                    // Names and numbers are collected as operands. Any other token is an operator,
                    // and it consumes every operand gathered since the last operator.
                    if (token.front() == '/' || token.front() == '-' || token.front() == '.' ||
                        (token.front() >= '0' && token.front() <= '9')) {
                        operands << token;
                        continue;
                    }
                    run(token, operands, strings);
                    operands.clear();
                }
            }
        }

        void run(const QByteArray &op, const QList<QByteArray> &operands, const QList<QByteArray> &strings)
        {
            if (op == "BT") {
                // BT returns to the origin, and each Td then moves relative to the line before it:
                // "10 800 Td" followed by "0 -14 Td" puts the line at (10, 786).
                line = QPointF();
            } else if (op == "Td") {
                line += QPointF(operands.value(0).toDouble(), operands.value(1).toDouble());
            } else if (op == "Tf") {
                font = operands.value(0);
                size = operands.value(1).toDouble();
            } else if (op == "Tj" || op == "TJ") {
                show(strings);
            } else if (op == "q") {
                // q copies the current clip flag, so a clip set after it is dropped again by the
                // matching Q.
                clips.push_back(clips.back());
            } else if (op == "Q") {
                clips.pop_back();
            } else if (op == "W") {
                clips.back() = true;
            } else if (op == "BDC") {
                // BDC's operands are the tag and then the properties dictionary, at index 1.
                const QByteArray properties = operands.value(1);
                const qsizetype at = properties.indexOf("/ActualText <FEFF");
                if (at >= 0) {
                    // Skips the 17 characters of "/ActualText <FEFF", where FEFF is the UTF-16BE
                    // byte order mark, and reads the rest as four-digit hex units.
                    const QByteArray hex = properties.mid(at + 17, properties.indexOf('>', at) - at - 17);
                    QString text;
                    for (qsizetype k = 0; k + 4 <= hex.size(); k += 4)
                        text += QChar(hex.mid(k, 4).toUShort(nullptr, 16));
                    marked = Text{text, {}, {}, 0, false, true};
                } else if (const qsizetype plain = properties.indexOf("/ActualText ("); plain >= 0) {
                    // Skips the 13 characters of "/ActualText (" and reads the literal string as
                    // Latin-1, up to its first ')'.
                    const qsizetype from = plain + 13;
                    marked = Text{QString::fromLatin1(properties.mid(from, properties.indexOf(')', from) - from)),
                                  {}, {}, 0, false, true};
                }
            } else if (op == "EMC" && marked) {
                // The span becomes a single Text at its end marker; if nothing was shown inside
                // it, its origin stays at (0, 0) and its font stays empty.
                out.push_back(*marked);
                marked.reset();
            }
        }
    };

    QByteArray m_file;
    // Maps each object number to the byte offset the table gives for it.
    std::map<int, qsizetype> m_offsets;
    QString m_problem;
};
