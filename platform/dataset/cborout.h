#pragma once

// CBOR appended to a byte array: the heads of arrays and maps and the scalars written by the plain
// writer, byte for byte as a QCborStreamWriter writes them, so that rows encoded apart (before their
// number is known) can be joined into a list by copying their bytes. A stream writer on the same bytes
// serves the rest.

#include "platform/values/cborwriter.h"

#include <QCborStreamWriter>
#include <QIODevice>

namespace tk::dataset::detail {

class CborOut : public cbor::Writer
{
public:
    CborOut();
    CborOut(const CborOut&) = delete;
    CborOut& operator=(const CborOut&) = delete;

    // For scalars and self-contained containers only: a container left open here would not count
    // what appendHead and appendEncoded add.
    QCborStreamWriter& writer() { return m_writer; }
    void endArray() { } // the head gave the length
    void endMap() { }

private:
    // Appends every write at the end, whatever the position: no seek, no buffer of its own.
    class AppendDevice : public QIODevice
    {
    public:
        explicit AppendDevice(CborOut& out)
            : m_out(out)
        {
        }
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override;

    private:
        CborOut& m_out;
    };

    AppendDevice m_device;
    QCborStreamWriter m_writer;
};

} // namespace tk::dataset::detail
