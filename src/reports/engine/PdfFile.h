#pragma once

#include "Deflater.h"

#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class QIODevice;

// Writes a PDF file object by object as the objects come, and at the end the table that finds
// them: a report's pages go to the device one at a time, never all held at once.
//
// Streams are deflated and everything is written on a thread of its own, in the order given,
// while the caller goes on with the next page; at most a few pages wait for it.
//
// Objects are numbered by reserve() and may be written in any order; every number reserved must
// be written before finish().
class PdfFile
{
public:
    explicit PdfFile(QIODevice &device);   // writes the header
    ~PdfFile();                             // waits for what is still being written
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;

    int reserve();
    // "N 0 obj <body> endobj".
    void writeObject(int number, QByteArray body);
    int addObject(QByteArray body);
    // A stream of data, deflated; `entries` are the dictionary's other entries.
    void writeStream(int number, QByteArray data, QByteArray entries = {});
    int addStream(QByteArray data, QByteArray entries = {});
    // The cross-reference table and the trailer naming the catalog and the document information;
    // returns once everything is on the device.
    void finish(int catalog, int info);

    // Whether every object reached the device (known for certain after finish()).
    bool ok() const;

private:
    struct Job
    {
        enum class Kind { Bytes, Object, Stream, Trailer } kind;
        int number;   // for a trailer: the catalog
        QByteArray body;
        QByteArray entries;   // for a trailer: the information object's number
    };

    void submit(Job job);
    void work();
    void writeJob(Job &job);
    void write(const char *data, qsizetype size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    void begin(int number);

    QIODevice &m_device;
    int m_objects = 0;   // the last number reserved

    // Only the writing thread touches these until it has stopped.
    qint64 m_offset = 0;
    std::deque<qint64> m_offsets;    // by object number; -1 until written (grown a block at a time)
    Deflater m_deflater;
    bool m_written = true;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_writer;   // last: started once everything above is ready
};
