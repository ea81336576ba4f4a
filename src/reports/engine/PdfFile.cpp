/*
 * Writes a PDF file to a device through one background thread, which takes jobs from a bounded
 * queue in the order they were submitted. The public calls only enqueue jobs: the header first,
 * then objects and streams under numbers from reserve(), then the trailer from finish(). The
 * writer records each object's byte offset as it goes, and the trailer job turns those offsets
 * into the cross-reference table. Failures of the device, of deflating or of a job are collected
 * in m_written and copied into m_failed under the mutex, which is where ok() reads them.
 */
#include "PdfFile.h"

#include <QIODevice>

namespace {

// Fast deflating: a report's pages are mostly text operators, which the quickest level already
// packs to a quarter of their size.
constexpr int kDeflateLevel = 1;
// Pages waiting to be written: enough to keep the writer busy, few enough to hold little memory.
constexpr size_t kWaitingJobs = 32;

QByteArray header() { return QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15); }

} // namespace

PdfFile::PdfFile(QIODevice &device)
    : m_device(device), m_deflater(kDeflateLevel), m_writer([this] { work(); })
{
    // The header is the first job, so it lands at offset 0 and every offset recorded later already
    // counts it.
    submit({Job::Kind::Bytes, 0, header(), {}});
}

PdfFile::~PdfFile()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The writer returns only once the queue is empty, so jobs submitted before destruction are
    // still written before the join returns.
    m_writer.join();
}

// Numbers start at 1 because entry 0 of the cross-reference table is the free-list head the
// trailer writes itself.
int PdfFile::reserve() { return ++m_objects; }

void PdfFile::writeObject(int number, QByteArray body)
{
    submit({Job::Kind::Object, number, std::move(body), {}});
}

int PdfFile::addObject(QByteArray body)
{
    const int number = reserve();
    writeObject(number, std::move(body));
    return number;
}

void PdfFile::writeStream(int number, QByteArray data, QByteArray entries)
{
    submit({Job::Kind::Stream, number, std::move(data), std::move(entries)});
}

int PdfFile::addStream(QByteArray data, QByteArray entries)
{
    const int number = reserve();
    writeStream(number, std::move(data), std::move(entries));
    return number;
}

void PdfFile::finish(int catalog, int info)
{
    // The trailer job carries the catalog in `number` and the information object's number as
    // decimal text in `entries`, and writeJob reads them back from there.
    submit({Job::Kind::Trailer, catalog, {}, QByteArray::number(info)});
    std::unique_lock lock(m_mutex);
    m_stopping = true;
    m_changed.notify_all();
    // The writer pops a job only after writing it, so an empty queue here means the trailer is on
    // the device.
    m_changed.wait(lock, [this] { return m_jobs.empty(); });
}

bool PdfFile::ok() const
{
    std::lock_guard lock(m_mutex);
    return !m_failed;
}

void PdfFile::submit(Job job)
{
    std::unique_lock lock(m_mutex);
    // Blocks the caller while 32 jobs wait, which bounds how many pages are held in memory at
    // once.
    m_changed.wait(lock, [this] { return m_jobs.size() < kWaitingJobs; });
    m_jobs.push_back(std::move(job));
    m_changed.notify_all();
}

void PdfFile::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
            // Stopping with jobs still queued keeps the loop going; the thread ends only when the
            // queue is empty.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
        }
        try {
            writeJob(job);
        } catch (...) {
            // An exception from a job counts as a failed write, and the loop goes on with the next
            // job.
            m_written = false;
        }
        std::lock_guard lock(m_mutex);
        m_jobs.pop_front();   // only now: finish() waits for the queue to empty
        // Once set, m_failed stays set, so one failed job makes ok() false for the whole file.
        m_failed = m_failed || !m_written;
        m_changed.notify_all();
    }
}

void PdfFile::writeJob(Job &job)
{
    switch (job.kind) {
    case Job::Kind::Bytes:
        write(job.body);
        return;
    case Job::Kind::Object:
        begin(job.number);
        write(job.body);
        write("\nendobj\n", 8);
        return;
    case Job::Kind::Stream: {
        const QByteArray packed = m_deflater.deflate(job.body);
        // An empty result marks the file failed, but the object is still written so that its
        // offset is recorded.
        if (packed.isEmpty())
            m_written = false;
        // Frees the undeflated data before writing, so only the packed copy is held while the
        // device is busy.
        job.body = QByteArray();
        const qsizetype size = packed.size();
        begin(job.number);
        write("<<\n/Length " + QByteArray::number(size) + "\n/Filter /FlateDecode\n" + job.entries +
              ">>\nstream\n");
        write(packed.constData(), size);
        write("\nendstream\nendobj\n", 18);
        return;
    }
    case Job::Kind::Trailer: {
        const qint64 table = m_offset;
        // One more than the last number reserved, to count entry 0: with objects 1 to 3 the table
        // starts "0 4".
        const int size = m_objects + 1;
        m_offsets.resize(size_t(size), -1);
        write("xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n");
        // The table goes out a block of entries at a time: a million pages make 40 MB of it.
        QByteArray block;
        constexpr int kBlock = 4096;
        block.reserve(kBlock * 20);
        char entry[21];
        for (int i = 1; i < size; ++i) {
            if (m_offsets[size_t(i)] < 0)
                m_written = false;   // reserved and never written
            // Each entry is exactly 20 bytes: a ten-digit offset, a space, "00000", a space, "n",
            // a space and a newline. A number that was never written gets offset 0.
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
                          static_cast<long long>(std::max<qint64>(m_offsets[size_t(i)], 0)));
            // Appends 20 bytes, which leaves out the terminating null that snprintf puts in the
            // 21st byte.
            block.append(entry, 20);
            if (i % kBlock == 0) {
                write(block);
                block.resize(0);
            }
        }
        write(block);
        write("trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " +
              QByteArray::number(job.number) + " 0 R\n/Info " + job.entries + " 0 R\n>>\nstartxref\n" +
              QByteArray::number(table) + "\n%%EOF\n");
        return;
    }
    }
}

void PdfFile::begin(int number)
{
    if (size_t(number) >= m_offsets.size())
        m_offsets.resize(size_t(number) + 1, -1);
    // The offset is taken before the "N 0 obj" line, which is where the cross-reference table must
    // point.
    m_offsets[size_t(number)] = m_offset;
    write(QByteArray::number(number) + " 0 obj\n");
}

void PdfFile::write(const char *data, qsizetype size)
{
    if (m_device.write(data, size) != size)
        m_written = false;
    // The offset advances by the requested size even after a short write; such a write has already
    // marked the file failed.
    m_offset += size;
}
