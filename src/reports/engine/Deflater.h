#pragma once

#include <QByteArray>
#include <zlib.h>

// Deflates one buffer after another with one compressor, made once: a report's PDF has a
// content stream per page, and making a compressor afresh for each (as qCompress does) costs
// more than compressing a page.
class Deflater
{
public:
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The zlib stream of the data; empty when the compressor failed.
    QByteArray deflate(const QByteArray &data);

private:
    z_stream m_stream{};
    bool m_ready = false;
};
