/*
 * Wraps one zlib deflate stream that is reset and reused for each buffer, compressing it in a
 * single Z_FINISH call.
 */
#include "Deflater.h"

Deflater::Deflater(int level) { m_ready = deflateInit(&m_stream, level) == Z_OK; }

Deflater::~Deflater()
{
    if (m_ready)
        deflateEnd(&m_stream);
}

QByteArray Deflater::deflate(const QByteArray &data)
{
    if (!m_ready || deflateReset(&m_stream) != Z_OK)
        return {};
    // deflateBound gives the worst-case output size, so one deflate call must reach Z_STREAM_END.
    QByteArray out(qsizetype(deflateBound(&m_stream, uLong(data.size()))), Qt::Uninitialized);
    m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    m_stream.avail_in = uInt(data.size());
    m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
    m_stream.avail_out = uInt(out.size());
    if (::deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
        return {};
    out.truncate(qsizetype(m_stream.total_out));
    return out;
}
