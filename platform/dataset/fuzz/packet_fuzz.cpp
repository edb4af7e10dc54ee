// A data packet as the client reads one (the first of a selection, with its fields, and a later one
// against fields already known). Whatever is refused must be refused with DataSetError; whatever is
// read must be written and read back alike.
#include "platform/dataset/dataseterror.h"
#include "platform/dataset/fuzz/fuzzfields.h"
#include "platform/dataset/packet.h"

#include <cstdint>

using namespace tk::dataset;

namespace {

void readAgainst(const QByteArray& bytes, const Fields* known)
{
    DataPacket packet;
    PacketInfo info;
    try {
        packet = readPacket(bytes, known, &info);
    } catch (const DataSetError&) {
        return;
    }
    fuzz::require(!known || packet.fields.sameShape(*known));
    for (const RowValues& row : packet.rows)
        fuzz::require(row.size() == size_t(packet.fields.count()));
    PacketInfo whole = info; // a later packet read against known fields is written as a first one
    whole.withFields = true;
    const DataPacket again = readPacket(writePacket(packet.fields, packet.rows, whole));
    fuzz::require(again.fields.sameShape(packet.fields) && again.rows.size() == packet.rows.size()
                  && again.eof == packet.eof && again.selectionCount == packet.selectionCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Fields known = fuzz::everyKindOfField();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    readAgainst(bytes, nullptr);
    readAgainst(bytes, &known);
    return 0;
}
